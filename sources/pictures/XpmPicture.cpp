/*
 * Turns XPM text into a wxImage by reading the four-number header, building a table from each
 * pixel key to its colour, then writing the image's red, green and blue bytes row by row.
 * Transparent colours are written in a mask colour that no opaque colour of the picture uses, and
 * that colour is then set as the image's mask. Header or colour lines in a form not read here go
 * to the toolkit's decoder; a short row or an unknown pixel key gives an invalid image instead.
 */
#include "pictures/XpmPicture.h"

#include <wx/log.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace xpm_picture
{

namespace
{

// One entry of the colour table; a transparent entry keeps red, green and blue at zero and is
// swapped for the mask colour when pixels are written.
struct Colour
{
    unsigned char red = 0, green = 0, blue = 0;
    bool transparent = false;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the colour of one colour line after its key: "c #RRGGBB" or "c None"; false for anything else.
bool ReadColour(const char* text, Colour& colour)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (text[0] != 'c' || (text[1] != ' ' && text[1] != '\t'))
        return false;
    text += 2;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (std::strcmp(text, "None") == 0 || std::strcmp(text, "none") == 0)
    {
        colour.transparent = true;
        return true;
    }
    // Exactly seven characters, so trailing blanks or a longer value reject the line and send the
    // whole picture to the toolkit's decoder.
    if (text[0] != '#' || std::strlen(text) != 7)
        return false;
    unsigned char channels[3];
    for (int i = 0; i < 3; ++i)
    {
        const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        // For "#1A2B3C", red is 1 * 16 + 10 = 26.
        channels[i] = static_cast<unsigned char>(high * 16 + low);
    }
    colour.red = channels[0];
    colour.green = channels[1];
    colour.blue = channels[2];
    return true;
}

int KeyOf(const char* text, int charsPerPixel)
{
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    // With two characters the first byte is the high one: "ab" gives 97 * 256 + 98 = 24930, always
    // below the 65536 table entries.
    return charsPerPixel == 1 ? byte(text[0]) : byte(text[0]) << 8 | byte(text[1]);
}

wxImage ToolkitDecode(const char* const* xpm)
{
    wxLogNull noDecoderMessages;
    return wxImage(xpm);
}

} // namespace

wxImage Decode(const char* const* xpm)
{
    if (!xpm || !xpm[0])
        return wxImage();
    int width = 0, height = 0, colourCount = 0, charsPerPixel = 0;
    // Fields after the first four, such as a hot spot, are ignored because sscanf still returns 4.
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colourCount, &charsPerPixel) != 4 ||
        width <= 0 || height <= 0 || colourCount <= 0 || (charsPerPixel != 1 && charsPerPixel != 2))
        return ToolkitDecode(xpm);

    // Every key starts unmapped (-1); a key given on two colour lines maps to the later one.
    std::vector<int> index(charsPerPixel == 1 ? 256 : 65536, -1);
    std::vector<Colour> colours(static_cast<size_t>(colourCount));
    bool anyTransparent = false;
    for (int i = 0; i < colourCount; ++i)
    {
        const char* line = xpm[1 + i];
        if (!line || std::strlen(line) < static_cast<size_t>(charsPerPixel) ||
            !ReadColour(line + charsPerPixel, colours[static_cast<size_t>(i)]))
            return ToolkitDecode(xpm);
        index[static_cast<size_t>(KeyOf(line, charsPerPixel))] = i;
        anyTransparent = anyTransparent || colours[static_cast<size_t>(i)].transparent;
    }

    // The mask colour: the first of a few that the picture does not use.
    Colour mask;
    if (anyTransparent)
    {
        // Tried in this order; when every candidate matches an opaque colour of the picture, the
        // toolkit's decoder takes over at the check below.
        const std::array<std::array<unsigned char, 3>, 4> candidates = {
            {{255, 0, 255}, {0, 255, 255}, {1, 2, 3}, {254, 1, 253}}};
        bool found = false;
        for (const auto& candidate : candidates)
        {
            bool used = false;
            for (const Colour& colour : colours)
                used = used || (!colour.transparent && colour.red == candidate[0] &&
                                colour.green == candidate[1] && colour.blue == candidate[2]);
            if (!used)
            {
                mask.red = candidate[0];
                mask.green = candidate[1];
                mask.blue = candidate[2];
                found = true;
                break;
            }
        }
        if (!found)
            return ToolkitDecode(xpm);
    }

    // Created without clearing: each pixel is written below before the image is returned, or an
    // invalid image is returned instead.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y)
    {
        const char* row = xpm[1 + colourCount + y];
        if (!row || std::strlen(row) < static_cast<size_t>(width * charsPerPixel))
            return wxImage();
        for (int x = 0; x < width; ++x, row += charsPerPixel, out += 3)
        {
            const int found = index[static_cast<size_t>(KeyOf(row, charsPerPixel))];
            if (found < 0)
                return wxImage();
            // Transparent pixels take the mask colour, which SetMaskColour below turns into masked
            // pixels.
            const Colour& colour =
                colours[static_cast<size_t>(found)].transparent ? mask : colours[size_t(found)];
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
    if (anyTransparent)
        image.SetMaskColour(mask.red, mask.green, mask.blue);
    return image;
}

} // namespace xpm_picture
