// A JSON document loaded through the file store, enciphered and plain: whatever the
// file holds, loading gives an object, and what a save writes loads back the same.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <limits>

#include "engine/base/ref_ptr.h"
#include "fuzz/support/fuzz_support.h"
#include "game/storage/json_number_writer.h"
#include "game/storage/sp_file_model.h"

namespace {

class Model : public SPFileModel {
public:
    Model(const std::string& name, bool enciphered)
    {
        setFileName(name);
        setEnciphered(enciphered);
        preload();
    }
};

engine::RefPtr<Model> load(const std::string& name, bool enciphered)
{
    auto* model = new Model(name, enciphered);
    engine::RefPtr<Model> held(model);
    model->release();
    return held;
}

bool isAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

// Equal documents; a double may come back a few units in the last place off, since
// the store parses with the reader's default (fast, not exact) number reading (far
// below a float's precision, which is what the game stores), and an infinity (a
// number beyond a double's range in the file) as the largest double.
bool same(const rapidjson::Value& a, const rapidjson::Value& b)
{
    if (a.IsDouble() || b.IsDouble()) {
        if (!a.IsNumber() || !b.IsNumber()) return false;
        double x = a.GetDouble(), y = b.GetDouble();
        if (std::isinf(x)) x = std::copysign(std::numeric_limits<double>::max(), x);
        if (std::isinf(y)) y = std::copysign(std::numeric_limits<double>::max(), y);
        return x == y || std::fabs(x - y) <= 1e-14 * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.GetType() != b.GetType()) return false;
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        for (auto i = a.MemberBegin(), j = b.MemberBegin(); i != a.MemberEnd(); ++i, ++j)
            if (i->name != j->name || !same(i->value, j->value)) return false;
        return true;
    }
    return a == b;
}

void check(const std::string& fileContent, bool enciphered)
{
    using prismo::fuzz::require;
    const char* name = enciphered ? "ciphered" : "plain";
    prismo::fuzz::writeScratch(name, fileContent);
    engine::RefPtr<Model> model = load(name, enciphered);
    require(model->getDocument().IsObject(), "a loaded document is not an object");
    require(!model->isKeptAsItIs(), "a regular file in a writable folder was kept as unreadable");
    require(model->save(), "a save into the scratch folder failed");

    // The cipher carries only bytes below 128: a document holding others cannot
    // come back through it, by design.
    rapidjson::StringBuffer json;
    JsonNumberWriter<rapidjson::StringBuffer> writer(json);
    model->getDocument().Accept(writer);
    if (enciphered && !isAscii(std::string(json.GetString(), json.GetSize()))) return;
    engine::RefPtr<Model> again = load(name, enciphered);
    require(same(again->getDocument(), model->getDocument()),
            "a saved document does not load back as it was");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prismo::fuzz::setUpOnce();
    const std::string input = prismo::fuzz::text(data, size);
    check(prismo::fuzz::asEncipheredFile(input), true);
    check(input, false);
    return 0;
}
