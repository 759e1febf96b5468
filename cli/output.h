// What every command prints with: GBK from the core as UTF-8, paths as the
// user's system writes them, and the refusals every command may meet.
#pragma once

#include <string>
#include <string_view>

#include "core/changes/scene_change.h"
#include "textfile/text.h"

namespace cli {

using textfile::Text;

// GBK the core built as UTF-8; a byte that begins no GBK character (a
// damaged file, say) shown as \xNN, so the output is always UTF-8.
std::string utf8(std::string_view gbk);

// Whether the bytes are GBK throughout.
bool isGbk(std::string_view bytes);

// A core message: its "\r\n" line breaks become the console's "\n", and a
// line break ends it.
std::string message(std::string_view gbk);

// A path the core built, as the user's system writes it.
std::string shownPath(std::string_view gbkPath);

// A refused change of a file, as the core says it (the message, the path,
// the system's own words for why where the system said no), for the console.
std::string refusalText(std::string_view gbkMessage, std::string_view gbkPath, const textfile::FileError& error);

// Thrown inside the command line only (never out of runCommandLine): a file
// or a table row stops the command; the text says why.
class Refused {
public:
    explicit Refused(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

// The same, for a wrong argument (caught before Refused).
class WrongUsage : public Refused {
public:
    using Refused::Refused;
};

}  // namespace cli
