// The settings: UserDefault.xml as the engine reads it and the enciphered store the
// game keeps in it. Whatever the file holds, every setting reads, and what is set is
// what the next start reads.
#include <cstdio>

#include "engine/io/user_default.h"
#include "fuzz/support/fuzz_support.h"
#include "game/storage/sp_user_default.h"

namespace {

// The store's vocabulary.
constexpr const char* kIntegers[] = {
    "coins", "score_0", "Ses", "send_go_count", "pball", "world_timer_left_app", "local_timer_left_app"};
constexpr const char* kBools[] = {"gplayconnected", "first_go_send"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    prismo::fuzz::setUpOnce();
    // The store is dropped before its file is replaced, so that getInstance() below reads this
    // input's file instead of handing back the previous input's entries.
    engine::UserDefault::destroyInstance();
    prismo::fuzz::writeScratch(engine::UserDefault::fileName(), prismo::fuzz::text(data, size));

    engine::UserDefault& store = engine::UserDefault::getInstance();
    require(!store.isKeptAsItIs(), "a regular file in a writable folder was kept as unreadable");
    // Each key found in the file is read as all four types, whatever its value looks like; the
    // results are thrown away, since the reading itself is what is tried.
    for (const std::string& key : store.getKeys()) {
        store.getStringForKey(key.c_str());
        store.getIntegerForKey(key.c_str());
        store.getFloatForKey(key.c_str());
        store.getBoolForKey(key.c_str());
    }
    const std::shared_ptr<SPUserDefault> settings = SPUserDefault::getInstance();
    for (const char* key : kIntegers) settings->getIntegerForKey(key, 0);
    for (const char* key : kBools) settings->getBoolForKey(key, false);
    // Both names are also in kIntegers, so the same entry is read here as a second type.
    settings->getFloatForKey("coins", 0.f);
    settings->getStringForKey("pball", "");

    settings->setIntegerForKey("coins", 1234);
    settings->setStringForKey("note", "kept");
    store.setStringForKey("gamemusic", "true");
    // One flush covers the enciphered settings and the plain entry, as both are kept in the same
    // file.
    require(store.flush(), "the store could not be written to the scratch folder");

    // Without this the checks below could be met from memory alone. `store` must not be used past
    // this point, so the instance is asked for again.
    engine::UserDefault::destroyInstance();
    require(SPUserDefault::getInstance()->getIntegerForKey("coins", 0) == 1234, "a setting did not survive");
    require(SPUserDefault::getInstance()->getStringForKey("note", "") == "kept", "a text did not survive");
    require(engine::UserDefault::getInstance().getBoolForKey("gamemusic"), "a plain entry did not survive");
    engine::UserDefault::destroyInstance();
    return 0;
}
