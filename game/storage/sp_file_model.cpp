#include "game/storage/sp_file_model.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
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

    if (!files.isFileExist(path)) {
        rapidjson::Document empty;
        empty.SetObject();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        empty.Accept(writer);
        const std::string json(buffer.GetString(), buffer.GetSize());
        // A file that cannot be created is noticed below, when it reads as nothing.
        files.writeStringToFile(enciphered_ ? SPEncryption::encryptString(json) : json, path);
    }

    std::string text = files.getStringFromFile(path);
    if (enciphered_) text = SPEncryption::decryptString(text);
    document_.Parse(text.data(), text.size());
    if (document_.HasParseError() || !document_.IsObject()) {
        engine::log("invalida data");
        document_.SetObject();
    }
}

void SPFileModel::save()
{
    // Without a name the path is the directory itself, which is not ours to replace.
    if (fileName_.empty()) return;
    // A failed write loses only this save: the document keeps the change.
    engine::FileUtils::getInstance().writeStringToFile(serialise(), getFilePath());
}

void SPFileModel::clear()
{
    if (fileName_.empty()) return;
    engine::FileUtils::getInstance().writeStringToFile(std::string(), getFilePath());
}
