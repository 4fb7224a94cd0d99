/*
 * Turns a text description into the bytes of a save slot file. Each line is split into words and
 * applied by a builder, which collects the header's fields itself but sends the clients' values
 * through a serializer cursor into the shared buffer g_xserdata. After the last line that buffer
 * is copied in behind the header's place, and the checksum completes the header. The shared buffer
 * is wiped before the first line and again before either return, so no values carry over between
 * builds.
 */
#include "tools/SaveDescription.h"

#include "Engine/Core/x/xSerial.h"
#include "Platform/Host/TextReader.h"
#include "Source/Engine/TRC/SaveFile.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace SaveTool {

namespace {

// Numbers of a description are C-style: decimal, 0x hex or 0 octal.
bool ParseNumber(const std::string& s, int64_t lo, int64_t hi, int64_t& out) { return Host::WordToInteger(s.c_str(), lo, hi, out, 0); }

// Appends one byte for each pair of digits, so 0AFF gives 0A and FF. On false, out may already
// hold the pairs before the bad one.
bool ParseHexBytes(const std::string& s, std::vector<char>& out) {
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        int64_t v = 0;
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
            !ParseNumber("0x" + s.substr(i, 2), 0, 255, v)) {
            return false;
        }
        out.push_back(static_cast<char>(v));
    }
    return true;
}

// One description line applied to the header and the serializer; a message when it is malformed.
class Builder {
public:
    // Returns nullptr when the line is taken, else the end of a sentence that the caller begins
    // with the instruction. words must hold at least the instruction.
    const char* Apply(const std::vector<std::string>& words) {
        const std::string& op = words[0];
        const size_t args = words.size() - 1;
        int64_t v = 0;
        if (op == "scene" || op == "percent") {
            if (args != 1 || !ParseNumber(words[1], 0, 255, v)) return "expects one value from 0 to 255";
            (op == "scene" ? header.sceneIdx : header.percentComplete) = static_cast<uint8_t>(v);
        } else if (op == "data") {
            if (args != 4) return "expects four values from 0 to 255";
            for (size_t i = 0; i < 4; ++i) {
                if (!ParseNumber(words[i + 1], 0, 255, v)) return "expects four values from 0 to 255";
                header.data[i] = static_cast<uint8_t>(v);
            }
        } else if (op == "empty") {
            if (args != 0) return "takes no value";
            header.empty = 1;
        } else if (op == "client") {
            if (args != 1 || words[1].size() != 4) return "expects an id of four characters";
            char id[5] = {};
            std::memcpy(id, words[1].data(), 4);
            cursor.setClient(xSerialMakeId(id));
            if (!cursor.ctxtdata) return "names a client the serializer has no area for";
        } else if (op == "int" || op == "bit" || op == "bytes") {
            if (!cursor.ctxtdata) return "comes before any client";
            if (args == 0) return "expects values";
            for (size_t i = 1; i <= args; ++i) {
                std::vector<char> bytes;
                // The range up to UINT32_MAX lets the same 32 bits be given signed or unsigned: -1
                // and 4294967295 both store 0xFFFFFFFF. A value that does not parse falls through
                // to the final else.
                if (op == "int" && ParseNumber(words[i], INT32_MIN, UINT32_MAX, v)) cursor.Write(static_cast<int>(static_cast<uint32_t>(v)));
                else if (op == "bit" && ParseNumber(words[i], 0, 1, v)) cursor.Write_b1(static_cast<int>(v));
                else if (op == "bytes" && ParseHexBytes(words[i], bytes)) cursor.Write(bytes.data(), static_cast<int>(bytes.size()));
                else return "has a value out of range";
            }
            if (cursor.warned) return "writes past the end of the client's area";
        } else {
            return "is not an instruction";
        }
        return nullptr;
    }

    TRC::SaveDataHeader header{TRC::kSaveHeaderVersion, 0, 0, 0, {}, 0};
    xSerial cursor;
};

} // namespace

bool BuildSaveFile(const std::string& text, const std::string& name, std::vector<unsigned char>& image, std::string& error) {
    xSerialWipeMainBuffer();
    Builder builder;
    Host::TextReader reader(text.data(), text.size(), name.c_str());
    while (reader.NextLine()) {
        std::vector<std::string> words;
        for (int i = 0; i < reader.WordCount(); ++i) words.emplace_back(reader.Word(i));
        // Values written before the fault stay in the serializer's buffer until the wipe on the
        // failure path below.
        if (const char* fault = builder.Apply(words)) {
            reader.Fail("'%s' %s", words[0].c_str(), fault);
            break;
        }
    }
    if (reader.Failed()) {
        error = reader.Error();
        xSerialWipeMainBuffer();
        return false;
    }
    image.assign(TRC::kSaveFileSize, 0);
    std::memcpy(image.data() + TRC::kSaveHeaderSize, static_cast<const void*>(g_xserdata.bitbuf), TRC::kSavePayloadSize);
    // The checksum needs the payload already in the image, and the header is copied in only once
    // it holds that checksum.
    builder.header.saveDataCRC = TRC::SavePayloadCRC(image.data(), TRC::kSavePayloadSize);
    std::memcpy(image.data(), &builder.header, TRC::kSaveHeaderSize);
    xSerialWipeMainBuffer();
    return true;
}

} // namespace SaveTool
