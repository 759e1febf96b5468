#include "core/scene/map_catalogue.h"

namespace core {

using namespace textfile;

// Byte escapes keep the GBK names independent of this file's own encoding.
static constexpr char kMapNames[] =
    "\xD6\xD3\xC8\xE9\xB6\xB4\r\n"          // zhong ru dong
    "\xC7\xD8\xBB\xCA\xC1\xEA\r\n"          // qin huang ling
    "\xD2\xBB\xCF\xDF\xCC\xEC\r\n"          // yi xian tian
    "\xB3\xE3\xD1\xA9\xB3\xC7\r\n"          // chi xue cheng
    "\xBB\xCA\xCC\xEC\xB3\xC7\r\n"          // huang tian cheng
    "\xCB\xC4\xB7\xBD\xD5\xF3\r\n"          // si fang zhen
    "\xCB\xC0\xD6\xAE\xD5\xF3\r\n"          // si zhi zhen
    "\xB6\xBE\xD1\xC0\xD5\xF3\r\n"          // du ya zhen
    "\xBE\xF6\xCB\xC0\xD5\xF3\r\n"          // jue si zhen
    "\xC1\xB6\xCC\xFA\xD3\xFC\r\n"          // lian tie yu
    "\xCE\xE5\xD7\xA6\xB7\xE5\r\n"          // wu zhua feng
    "\xB7\xE5\xBB\xF0\xC0\xD7\r\n"          // feng huo lei
    "\xBD\xF0\xBB\xAA\xB3\xC7\r\n"          // jin hua cheng
    "\xD1\xD7\xC1\xF2\xB5\xBA\r\n"          // yan liu dao
    "\xB7\xC9\xC5\xF4\xB1\xA4\r\n"          // fei peng bao
    "\xCE\xE5\xC0\xD7\xCB\xFE\r\n"          // wu lei ta
    "\xB7\xFC\xBB\xA2\xC9\xBD\r\n"          // fu hu shan
    "\xD4\xB2\xC2\xFA\xC2\xA5\r\n"          // yuan man lou
    "\xC2\xE5\xD1\xF4\xB3\xC7\r\n"          // luo yang cheng
    "\xCE\xD4\xC1\xFA\xBF\xDF\r\n"          // wo long ku
    "\xCA\xA5\xB5\xAE\xD2\xB9\r\n"          // sheng dan ye
    "\xCD\xFE\xD5\xF0\xB0\xCB\xB7\xBD\r\n"  // wei zhen ba fang
    ;

const std::string_view MapCatalogue{kMapNames, sizeof kMapNames - 1};

Text mapIdForIndex(int32_t index) {
    Text digits = numberToText(static_cast<double>(index) + 1.0);
    // Exactly one zero goes in front of anything that is not two characters.
    if (textLength(digits) != 2) digits = concatTexts({"0", digits});
    return concatTexts({"sn", digits});
}

namespace {

// Whether the text's last character is a "\" or "/": walked by characters,
// since the second byte of a GBK character may be 0x5C.
bool endsWithSeparator(std::string_view folder) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < folder.size();) {
        last = i;
        i += (textfile::isLeadByte(static_cast<unsigned char>(folder[i])) && i + 1 < folder.size()) ? 2 : 1;
    }
    return last != std::string_view::npos && last == folder.size() - 1 && (folder[last] == '\\' || folder[last] == '/');
}

}  // namespace

Text sceneFilePath(std::string_view folder, std::string_view mapId) {
    // A folder typed or edited by hand may lack its final separator.
    const std::string_view separator = folder.empty() || endsWithSeparator(folder) ? "" : "\\";
    return concatTexts({folder, separator, mapId, "\\", mapId, ".des"});
}

}  // namespace core
