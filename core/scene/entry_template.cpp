/*
 * Builds a scene object's text in one concatenation: the literal pieces carry the layout, and the
 * five values go between them in parameter order.
 */
#include "core/scene/entry_template.h"

namespace core {

textfile::Text composeObjectEntry(std::string_view name, std::string_view x, std::string_view y,
                                  std::string_view z, std::string_view model) {
    return textfile::concatTexts({
        "Object ", name, "\r\n{\r\n  Position:  ", x, " ", y, " ", z,
        "\r\n  Quaternion: -1.000 0.000 0.000 0.000\r\n  TextureAnimation: 0 0.000 0.000\r\n"
        "  Custom:\r\n  {\r\n    model=",
        model, "\r\n  }\r\n}",
    });
}

}  // namespace core
