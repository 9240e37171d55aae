// The desktop's leaderboard file: whatever it holds, the boards come up as exactly the
// whole-number bests it names (none for a damaged file, whose content is kept beside
// it, and none for one too large to read, which is left alone), and after a new best
// the file reads back the boards the game held.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/io/damaged_copy.h"
#include "engine/io/json_parse.h"
#include "fuzz/support/fuzz_support.h"
#include "host/desktop_game_services.h"
#include "host/json_text.h"

namespace {

using Boards = DesktopGameServices::Boards;
using prismo::fuzz::require;

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prismo::fuzz::setUpOnce();
    const std::string content = prismo::fuzz::text(data, size);
    const std::string path = prismo::fuzz::scratch() + "leaderboard.json";
    const std::string damaged = engine::damagedCopyPath(path);
    prismo::fuzz::writeScratch("leaderboard.json", content);
    std::remove(damaged.c_str());

    DesktopGameServices services(prismo::fuzz::scratch());
    services.initialize();
    const Boards& boards = services.getBoards();

    // What the file names, read here on its own (by the game's JSON reader, which refuses
    // a document nested too deep): the last of two bests of one name wins.
    bool readable = size <= DesktopGameServices::kFileLimit;
    rapidjson::Document document;
    engine::parseJson(document, content.data(), content.size());
    const bool whole = !content.empty() && !document.HasParseError() && document.IsObject();
    Boards named;
    if (readable && whole) {
        for (const auto& member : document.GetObject())
            if (member.value.IsInt64())
                named[std::string(member.name.GetString(), member.name.GetStringLength())] =
                    member.value.GetInt64();
    }
    require(boards == named, "the boards are not the bests the file names");
    const bool keptAside = std::ifstream(damaged).good();
    require(keptAside == (readable && !content.empty() && !whole),
            "a damaged leaderboard was not kept aside, or a sound one was");
    if (keptAside) require(fileContent(damaged) == content, "the damaged copy is not what the file held");

    // A board whose name is no UTF-8: the file may hold it all the same, since names are
    // not checked when read, but it is written with U+FFFD in its place.
    const std::string board = "prismo.fuzz\xFF";
    const auto held = boards.find(board);
    const bool newBest = held == boards.end() || held->second < 7;
    const long long best = newBest ? 7 : held->second;
    services.submitScore(board, 7);
    require(services.getBoards().at(board) == best, "the board does not keep the better score");
    if (!readable) {
        require(fileContent(path) == content, "a leaderboard too large to read was replaced");
        return 0;
    }
    // A score that beats no best changes nothing.
    if (!newBest) {
        require(fileContent(path) == content, "a score that was no best rewrote the leaderboard");
        return 0;
    }
    // Names that are no UTF-8 are written with U+FFFD in their place; of two that then
    // share a name the later one in the boards' order is read back.
    Boards written;
    for (const auto& [name, score] : services.getBoards()) written[validUtf8(name)] = score;
    DesktopGameServices again(prismo::fuzz::scratch());
    again.initialize();
    require(again.getBoards() == written, "the leaderboard file does not read back the boards written");
    return 0;
}
