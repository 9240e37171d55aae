/*
 * Passes the game's requests to the host through NativeHelper and keeps no state of its own. Plain
 * requests carry the host method's name as a string, which the compiler cannot check, so a name
 * changed here must change on the host too. Yes-or-no questions are answered by the call's return
 * value, while sharing, closing and video ads report through callbacks that are moved into
 * NativeHelper. Store pages take another path: open_game looks the title up in promoTitle and uses
 * the engine's URL opener.
 */
#include "game/platform/platform_manager.h"

#include "engine/platform/open_url.h"

void PlatformManager::share(const std::string& imagePath, const std::string& text)
{
    // Both arguments are strings, so swapping them would still compile and hand over the path as
    // the text.
    NativeHelper::callFuncStr("showShareImageWithText", text, imagePath);
}

void PlatformManager::share_gif(const std::string& imagePath, const std::string& text,
                                const std::vector<std::string>&)
{
    share(imagePath, text);
}

void PlatformManager::setShareDidFinishCallBack(NativeHelper::ShareCallback callback)
{
    NativeHelper::setShareCallback(std::move(callback));
}

void PlatformManager::setGameDidClose(NativeHelper::GameCloseCallback callback)
{
    NativeHelper::setGameDidClose(std::move(callback));
}

void PlatformManager::show_message(const std::string& text)
{
    NativeHelper::callFuncStr("showToast", text);
}

bool PlatformManager::isInternetConnection()
{
    return NativeHelper::getBoolFromFunc("checkForInternetConnection");
}

void PlatformManager::fetchVideoAds()
{
    NativeHelper::callFunc("fetchHeyzapVideoAd");
}

bool PlatformManager::isHeyzapAvalaible()
{
    return NativeHelper::getBoolFromFunc("isHeyzapAvailable");
}

void PlatformManager::showVideoAds(NativeHelper::HeyzapCallback callback)
{
    // The callback travels with the request to show the ad, whereas setCallBack hands one over
    // without asking for an ad.
    NativeHelper::callFuncForHeyzapWithCallback("showHeyzapVideoAdWithCallBack", std::move(callback));
}

void PlatformManager::stopVideoAds()
{
    NativeHelper::callFunc("stopHeyzapVideoAd");
}

void PlatformManager::setCallBack(NativeHelper::HeyzapCallback callback)
{
    NativeHelper::setHeyzapCallback(std::move(callback));
}

void PlatformManager::open_facebook()
{
    NativeHelper::callFunc("open_facebook");
}

void PlatformManager::open_instagram()
{
    NativeHelper::callFunc("open_instagram");
}

void PlatformManager::open_twitter()
{
    NativeHelper::callFunc("open_twitter");
}

void PlatformManager::open_facebook_brenik()
{
    NativeHelper::callFunc("open_facebook_brenik");
}

void PlatformManager::open_instagram_brenik()
{
    NativeHelper::callFunc("open_instagram_brenik");
}

void PlatformManager::open_twitter_brenik()
{
    NativeHelper::callFunc("open_twitter_brenik");
}

PromoTitle PlatformManager::promoTitle(int title)
{
    // Titles without a case, such as PROMO_TITLE_2, and numbers outside the enum get two empty
    // strings and a storeId of 0.
    switch (title) {
        case PROMO_KESTREL:
            return {"brenikkestrel://", "https://play.google.com/store/apps/details?id=com.brenik.kestrel",
                    1180412977};
        case PROMO_ZEMBLA:
            return {"brenikzembla://", "https://play.google.com/store/apps/details?id=com.brenik.zembla",
                    1236549820};
        default:
            return {};
    }
}

void PlatformManager::open_game(int title)
{
    // A title without a store link opens nothing: the opener ignores an empty link.
    engine::openURL(promoTitle(title).storeLink);
}

void PlatformManager::android_close_game()
{
    NativeHelper::callFunc("close_game");
}

void PlatformManager::push_set(int a, int b, const std::string& text)
{
    // The numbers change places on the way: push_set(5, 9, text) calls show(text, 9, 5).
    NativeHelper::show(text, b, a);
}

void PlatformManager::push_cancelAll()
{
    NativeHelper::cancel(0);
}
