#pragma once

#include <rapidjson/document.h>

#include <string>

#include "engine/base/ref.h"

// One JSON document kept in memory and mirrored to one file in the writable
// directory, as plain compact JSON or enciphered with SPEncryption. The saved
// game and the shop data derive from it: they set the file name, switch
// enciphering on, call preload() and then make sure their own members exist.
class SPFileModel : public engine::Ref {
public:
    SPFileModel();
    // Sets the name and loads the file (plain: enciphering is off by default).
    explicit SPFileModel(const std::string& fileName);
    ~SPFileModel() override;

    // Loads the file into the document, creating it holding {} when missing. A
    // damaged file leaves an empty object (and the log line "invalida data"); its
    // content is first kept beside it (damagedCopyPath). A file that is there but
    // cannot be read is no damage: it is left alone, never written this run, and
    // the document starts empty.
    virtual void preload();
    virtual std::string getFileName() const;
    // The writable directory followed directly by the file name.
    virtual std::string getFilePath();

    // Writes the whole document. The file is replaced in one step, so a save
    // cut short by the process dying leaves the previous file, never half a file.
    // False when it was not written (logged, and noted in engine::SaveOutcomes).
    bool save();
    // Empties the file; the document in memory stays as it is.
    void clear();

    rapidjson::Document::AllocatorType& getAllocator() { return document_.GetAllocator(); }
    rapidjson::Document& getDocument() { return document_; }
    const rapidjson::Document& getDocument() const { return document_; }

    bool isEnciphered() const { return enciphered_; }
    // The file could not be read (or its damage kept) at load, so it is left alone.
    bool isKeptAsItIs() const { return kept_; }

protected:
    void setFileName(const std::string& fileName) { fileName_ = fileName; }
    void setEnciphered(bool enciphered) { enciphered_ = enciphered; }

    // The text that goes to the file for the current document.
    std::string serialise() const;

    rapidjson::Document document_;
    std::string fileName_;
    bool enciphered_ = false;

private:
    bool write(const std::string& content);

    bool kept_ = false;
    bool keptReported_ = false;
    bool lastWriteFailed_ = false;
};
