// The letter cipher: any text deciphers without reading past it, what deciphers is
// a valid text, and every valid text comes back from its letters unchanged.
#include "fuzz/support/fuzz_support.h"
#include "game/storage/sp_encryption.h"

namespace {

bool isValidText(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) == 0 || static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    const std::string input = prismo::fuzz::text(data, size);

    const std::string plain = SPEncryption::decryptString(input);
    require(isValidText(plain), "a deciphered text holds a zero byte or one of 128 or more");
    if (!plain.empty())
        require(SPEncryption::decryptString(SPEncryption::encryptString(plain)) == plain,
                "a deciphered text does not survive enciphering again");

    const std::string letters = SPEncryption::encryptString(input);
    require(letters.size() == (input.size() + 7) / 8 * 16, "the letters are not 16 for every 8 bytes");
    for (const char c : letters) require(c >= 'A' && c <= 'Z', "an enciphered text holds more than capitals");
    if (isValidText(input))
        require(SPEncryption::decryptString(letters) == input,
                "a valid text does not come back from its letters");
    return 0;
}
