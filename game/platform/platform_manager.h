#pragma once

#include <string>
#include <vector>

#include "game/platform/native_helper.h"

// The publisher's titles the game can promote. The game promotes Kestrel and
// Zembla; the others are further titles it does not advertise.
enum promo_type {
    PROMO_TITLE_0 = 0,
    PROMO_KESTREL = 1,
    PROMO_TITLE_2 = 2,
    PROMO_TITLE_3 = 3,
    PROMO_TITLE_4 = 4,
    PROMO_TITLE_5 = 5,
    PROMO_TITLE_6 = 6,
    PROMO_ZEMBLA = 7,
};

// A promoted title's addresses; only the store link is used here.
struct PromoTitle {
    std::string urlScheme;
    std::string storeLink;
    long long storeId = 0;
};

// What the rest of the game asks of the host activity: each operation is one
// call of a named host method.
class PlatformManager {
public:
    // The host shares the image with the text (text first, path second in the
    // host call) and then reports through onShareDidFinish.
    static void share(const std::string& imagePath, const std::string& text);
    // The same call as `share`; the host is not given the pictures.
    static void share_gif(const std::string& imagePath, const std::string& text,
                          const std::vector<std::string>& pictures);
    static void setShareDidFinishCallBack(NativeHelper::ShareCallback callback);
    static void setGameDidClose(NativeHelper::GameCloseCallback callback);

    static bool isInternetConnection();

    static void fetchVideoAds();
    static bool isHeyzapAvalaible();
    static void showVideoAds(NativeHelper::HeyzapCallback callback);
    static void stopVideoAds();
    static void setCallBack(NativeHelper::HeyzapCallback callback);

    static void open_facebook();
    static void open_instagram();
    static void open_twitter();
    static void open_facebook_brenik();
    static void open_instagram_brenik();
    static void open_twitter_brenik();
    // Opens the title's store page with the engine's URL opener.
    static void open_game(int title);
    static PromoTitle promoTitle(int title);

    // A short message for the player that goes away by itself (a toast).
    static void show_message(const std::string& text);

    static void android_close_game();
    static void push_set(int a, int b, const std::string& text);
    static void push_cancelAll();
};
