/*
 * Turns registry records and the trailer into their fixed byte layouts and back. The toBytes and
 * fromBytes of a type use the same offsets, so a change to one needs the same change in the other.
 * Nothing is validated here: fromBytes returns whatever numbers the bytes give, and range checks
 * are left to the caller.
 */
#include "showcore/ArchiveLayout.h"

#include <algorithm>
#include <cstring>

namespace parvell::show {

namespace {

void putU32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

std::uint32_t getU32(const char* at) {
    std::uint32_t v = 0;
    // Bytes 78 56 34 12 give 0x12345678. Without the unsigned cast, a byte of 0x80 or more would
    // be sign-extended where char is signed and set the higher bits.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(at[i]);
    return v;
}

void putI32(char* at, std::int32_t v) {
    putU32(at, static_cast<std::uint32_t>(v));
}

std::int32_t getI32(const char* at) {
    return static_cast<std::int32_t>(getU32(at));
}

// A name field: one length byte, then up to 255 bytes.
void putName(char* field, const std::string& name) {
    const std::size_t length = std::min<std::size_t>(name.size(), ZlbRecord::MaxNameBytes);
    field[0] = static_cast<char>(length);
    std::memcpy(field + 1, name.data(), length);
}

std::string getName(const char* field) {
    // The cast keeps a length such as 200 from turning negative where char is signed.
    return std::string(field + 1, static_cast<unsigned char>(field[0]));
}

} // namespace

void ZlbRecord::toBytes(char* p) const {
    // Clearing first gives the unused name bytes and the last two bytes a fixed value.
    std::memset(p, 0, Size);
    putName(p, fileName);
    putName(p + 256, filePath);
    putI32(p + 512, fileSize);
    putI32(p + 516, storedSize);
    putI32(p + 520, dataOffset);
    putU32(p + 524, crc);
    p[528] = static_cast<char>(storedRaw);
    p[529] = static_cast<char>(level);
}

ZlbRecord ZlbRecord::fromBytes(const char* p) {
    ZlbRecord r;
    r.fileName = getName(p);
    r.filePath = getName(p + 256);
    r.fileSize = getI32(p + 512);
    r.storedSize = getI32(p + 516);
    r.dataOffset = getI32(p + 520);
    r.crc = getU32(p + 524);
    r.storedRaw = static_cast<std::uint8_t>(p[528]);
    r.level = static_cast<std::uint8_t>(p[529]);
    return r;
}

void ZlbTrailer::toBytes(char* p) const {
    // Bytes 21 to 35 are not set below and stay zero.
    std::memset(p, 0, Size);
    putU32(p, crc);
    putI32(p + 4, count);
    putI32(p + 8, tag);
    putI32(p + 12, registrySize);
    putI32(p + 16, registryOffset);
    p[20] = static_cast<char>(registryCompressed);
}

ZlbTrailer ZlbTrailer::fromBytes(const char* p) {
    ZlbTrailer t;
    t.crc = getU32(p);
    t.count = getI32(p + 4);
    t.tag = getI32(p + 8);
    t.registrySize = getI32(p + 12);
    t.registryOffset = getI32(p + 16);
    t.registryCompressed = static_cast<std::uint8_t>(p[20]);
    return t;
}

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace parvell::show
