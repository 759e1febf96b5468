// Apart from the file routines the command line uses: only the windows read
// a scene whole with its digest.
#include "textfile/digest.h"
#include "textfile/file_primitives.h"

namespace textfile {

WholeText readWholeTextShared(std::string_view path) {
    DigestInParts digest;
    WholeText out = os::readWholeShared(path, [&digest](std::string_view chunk) { digest.add(chunk); });
    if (out.outcome == ReadOutcome::read) out.digest = digest.digest();
    return out;
}

}  // namespace textfile
