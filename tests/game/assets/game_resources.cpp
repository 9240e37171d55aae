/*
 * Tells the asset tests which pictures, sounds and fonts the built resources have to contain, and
 * reads the small pieces of data they compare. Paths start at the root fixed at build time by
 * PRISMO_TEST_RESOURCES. The picture list joins fixed names with those the shop gives for its
 * items and is built anew on each call, while the sound and font lists are built once and returned
 * by reference.
 */
#include "tests/game/assets/game_resources.h"

#include <cstdio>
#include <fstream>

#include "game/platform/sound_director.h"
#include "game/shop/shop.h"

namespace prismo::test {

std::string resourceRoot()
{
    return PRISMO_TEST_RESOURCES;
}

std::string resourcePath(const std::string& relative)
{
    return resourceRoot() + "/" + relative;
}

std::optional<std::pair<int, int>> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A PNG opens with an 8 byte signature, then the length and type of its first chunk, 4 bytes
    // each, so the width starts at byte 16 and the height at 20. These 24 bytes are enough without
    // decoding the picture, and a shorter file gives no size.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (head[i] != signature[i]) return std::nullopt;
    }
    auto be32 = [&](int at) {
        // PNG stores numbers with the highest byte first: the bytes 0, 0, 2, 208 make 2 * 256 +
        // 208 = 720.
        return int(head[at]) << 24 | int(head[at + 1]) << 16 | int(head[at + 2]) << 8 | int(head[at + 3]);
    };
    return std::make_pair(be32(16), be32(20));
}

std::vector<std::string> inventoryPictures()
{
    std::vector<std::string> names = {
        // Playfield and power-ups.
        "elements/container.png",
        "elements/bottom_part.png",
        "elements/left_tube.png",
        "elements/right_tube_final.png",
        "elements/catcher_final.png",
        "ventiliator.png",
        "triangle.png",
        "circle_0.png",
        "circle.png",
        "tail.png",
        "enlarge_effect.png",
        "powerup_levelup/level_up_circle.png",
        "powerup_levelup/level_up_icon.png",
        "ball_clone.png",
        "arrows.png",
        "gem.png",
        "gem_big.png",
        // HUD and menu.
        "finger_icon.png",
        "customize_button/btn.png",
        "customize_button/icn.png",
        "button_add.png",
        "button_add_disabled.png",
        "settings/settings_button.png",
        "pause/button_pause.png",
        "coins/coin_blur.png",
        "coins/bubble.png",
        "shop/gem_pink.png",
        "shop/money_inactive.png",
        // Screens.
        "splash_quorvel/splash_quorvel_title.png",
        "splash_quorvel/splash_brenik_title.png",
        "loading/01logo.png",
        "loading/02logo.png",
        "shop/back.png",
        "pause/line.png",
        "pause/leaderboards.png",
        "pause/restart.png",
        "pause/resume.png",
        "continue/play.png",
        "continue/no_thanks.png",
        "continue/bar.png",
        "continue/arrow.png",
        "continue/loading_icon_1.png",
        "continue/loading_icon_2.png",
        "gameover/play.png",
        "gameover/leaderboards.png",
        "gameover/share.png",
        "gameover/rate.png",
        "gameover/fb.png",
        "gameover/insta.png",
        "settings/how.png",
        "settings/sound_on.png",
        "settings/sound_off.png",
        "settings/separator.png",
        "settings/fb.png",
        "settings/inst.png",
        "settings/zembla_promo.png",
        "settings/kestrel_promo.png",
        "howtoplay/tutorial.png",
        "howtoplay/got_it.png",
        "exit/yes.png",
        "exit/no.png",
        "share/share_box.png",
        "scroll_indicator.png",
        // Shop.
        "shop/field.png",
        "shop/bg_black.png",
        "shop/locked.png",
        "shop/fb_icon.png",
        "shop/instagram_icon.png",
        "shop/check.png",
        "shop/button_video_white.png",
        "shop/video_icon.png",
        "shop/shop_line.png",
    };
    // Both ends count, so 39 ids give up to 78 names, an item picture and a tail picture each.
    for (int id = 2000; id <= 2038; ++id) {
        for (const std::string& name : {Shop::getItemImgPath(static_cast<SHOP_ITEM>(id)),
                                        Shop::getTailImgPath(static_cast<SHOP_ITEM>(id))}) {
            bool seen = false;
            // Items may share a picture, and a name already listed is not added again. The list
            // grows only after this loop has ended, so its iterators stay valid.
            for (const auto& n : names) seen = seen || n == name;
            if (!seen) names.push_back(name);
        }
    }
    return names;
}

const std::vector<std::string>& soundNames()
{
    // The game's own table: whatever it names must have been built.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        // Tries each number below 500 and keeps those with a name, so gaps in the table do no
        // harm. A sound numbered 500 or higher would be missed until this limit is raised.
        for (int value = 0; value < 500; ++value) {
            const std::string name = SoundDirector::gSoundName(static_cast<gSound>(value));
            if (!name.empty()) found.push_back(name);
        }
        return found;
    }();
    return names;
}

const std::vector<std::string>& fontFiles()
{
    static const std::vector<std::string> names = {"fonts/Comfortaa-Bold.ttf", "fonts/Comfortaa-Regular.ttf",
                                                   "fonts/Comfortaa-Light.ttf", "fonts/Blogger_Sans.otf"};
    return names;
}

bool parsePoint(const std::string& text, std::pair<double, double>& point)
{
    double x = 0, y = 0;
    char tail = 0;
    // The last %c catches anything after the closing brace: "{1, 2}" converts two values and
    // passes, "{1, 2}x" converts three and is refused, as is "{1}" with one. Even a trailing space
    // counts. On refusal the point keeps its old value.
    if (std::sscanf(text.c_str(), " { %lf , %lf }%c", &x, &y, &tail) != 2) return false;
    point = {x, y};
    return true;
}

}  // namespace prismo::test
