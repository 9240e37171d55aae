/*
 * Gives the fuzz targets a scratch folder, a way to turn input into file content, and a check that
 * aborts. setUpOnce() has to come before scratch() and writeScratch(): until then the folder's
 * path is empty, and a bare file name would land in the current directory.
 */
#include "fuzz/support/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "game/storage/sp_encryption.h"

namespace prismo::fuzz {

namespace {

std::string& folder()
{
    static std::string path;
    return path;
}

void removeScratch()
{
    std::error_code ignored;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
}

}  // namespace

void setUpOnce()
{
    if (!folder().empty()) return;
    engine::setLogHandler([](const std::string&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "prismo-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("prismo-fuzz: cannot make a scratch folder");
        std::abort();
    }
    folder() = pattern + "/";
    // folder()'s string was constructed before this registration, so at exit it is destroyed only
    // after removeScratch has used it.
    std::atexit(removeScratch);
    engine::FileUtils::getInstance().setWritablePath(folder());
}

const std::string& scratch()
{
    return folder();
}

void writeScratch(const std::string& name, const std::string& bytes)
{
    std::ofstream(folder() + name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string asEncipheredFile(const std::string& input)
{
    // "ABC" passes through as it is, while "ABc" and an empty input are enciphered.
    bool letters = !input.empty();
    for (const char c : input) letters = letters && c >= 'A' && c <= 'Z';
    return letters ? input : SPEncryption::encryptString(input);
}

void require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "prismo-fuzz: broken: %s\n", what);
    std::abort();
}

}  // namespace prismo::fuzz
