// The font text is written in, and how wide a text comes out in it, for the
// painters that lay text out before they draw it.
#pragma once

#include <string>

#include <QFont>

namespace nocturo::gdi {

// The desktop's font, or the one the tests pin.
using Font = QFont;

// How far the text (UTF-8) moves the pen.
int textAdvance(const Font& font, const std::string& text);
// Its width in pixels: the advance, or as far as the ink reaches if that is
// further (an italic or a wide last letter).
int textWidth(const Font& font, const std::string& text);

}  // namespace nocturo::gdi
