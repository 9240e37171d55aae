#include "game/storage/sp_file_model.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/io/damaged_copy.h"
#include "engine/io/file_utils.h"
#include "engine/io/json_parse.h"
#include "engine/io/save_outcomes.h"
#include "game/storage/json_number_writer.h"
#include "game/storage/sp_encryption.h"

SPFileModel::SPFileModel()
{
    document_.SetObject();
}

SPFileModel::SPFileModel(const std::string& fileName) : fileName_(fileName)
{
    document_.SetObject();
    preload();
}

SPFileModel::~SPFileModel() = default;

std::string SPFileModel::getFileName() const
{
    return fileName_;
}

std::string SPFileModel::getFilePath()
{
    return engine::FileUtils::getInstance().getWritablePath() + fileName_;
}

std::string SPFileModel::serialise() const
{
    rapidjson::StringBuffer buffer;
    JsonNumberWriter<rapidjson::StringBuffer> writer(buffer);
    document_.Accept(writer);
    const std::string json(buffer.GetString(), buffer.GetSize());
    return enciphered_ ? SPEncryption::encryptString(json) : json;
}

void SPFileModel::preload()
{
    if (fileName_.empty()) {
        engine::log("Yo forgot to set file name");
        return;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = getFilePath();
    kept_ = false;

    std::string text;
    const engine::FileRead read = files.readFile(path, text, engine::kDataFileLimit);
    if (read.missing()) {
        // First start: the file holds an empty object from now on.
        document_.SetObject();
        rapidjson::Document empty;
        empty.SetObject();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        empty.Accept(writer);
        const std::string json(buffer.GetString(), buffer.GetSize());
        write(enciphered_ ? SPEncryption::encryptString(json) : json);
        return;
    }
    if (read.unreadable()) {
        // Not damage: what is in it may be perfectly good. It stays as it is, and
        // this run plays on with what it keeps in memory.
        engine::log("%s: cannot read %s (%s); it is kept as it is and not written this run",
                    fileName_.c_str(), path.c_str(), read.reason().c_str());
        document_.SetObject();
        kept_ = true;
        return;
    }

    const std::string stored = text;
    if (enciphered_) text = SPEncryption::decryptString(text);
    engine::parseJson(document_, text.data(), text.size());
    if (document_.HasParseError() || !document_.IsObject()) {
        engine::log("invalida data");
        document_.SetObject();
        // An empty file holds nothing worth keeping.
        if (stored.empty()) return;
        std::string why;
        if (engine::keepDamagedCopy(path, stored, why)) {
            engine::log("%s: %s is damaged; its content is kept in %s", fileName_.c_str(), path.c_str(),
                        engine::damagedCopyPath(path).c_str());
        } else {
            engine::log(
                "%s: %s is damaged, and no copy of it could be kept in %s (%s); it is left as "
                "it is and not written this run",
                fileName_.c_str(), path.c_str(), engine::damagedCopyPath(path).c_str(), why.c_str());
            kept_ = true;
        }
    }
}

bool SPFileModel::write(const std::string& content)
{
    const std::string path = getFilePath();
    if (kept_) {
        // Writing would replace a file that could not be read (or kept), and with it
        // whatever good state it holds; the change stays in memory instead.
        if (!keptReported_)
            engine::log("%s: not saving to %s: it could not be read at start", fileName_.c_str(),
                        path.c_str());
        keptReported_ = true;
        engine::SaveOutcomes::failed(path, "it could not be read at start, so it was not replaced");
        return false;
    }
    if (engine::FileUtils::getInstance().writeStringToFile(content, path)) {
        if (lastWriteFailed_) engine::log("%s: saved to %s again", fileName_.c_str(), path.c_str());
        lastWriteFailed_ = false;
        engine::SaveOutcomes::succeeded(path);
        return true;
    }
    const std::string reason = std::strerror(errno);
    // One line per run of failures, not one per save.
    if (!lastWriteFailed_)
        engine::log("%s: cannot save to %s: %s; the game keeps it in memory", fileName_.c_str(), path.c_str(),
                    reason.c_str());
    lastWriteFailed_ = true;
    engine::SaveOutcomes::failed(path, reason);
    return false;
}

bool SPFileModel::save()
{
    // Without a name the path is the directory itself, which is not ours to replace.
    if (fileName_.empty()) return false;
    // A failed write loses only this save: the document keeps the change.
    return write(serialise());
}

void SPFileModel::clear()
{
    if (fileName_.empty()) return;
    write(std::string());
}
