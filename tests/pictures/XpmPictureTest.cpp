// The program's own XPM reader against the toolkit's decoder: the same pixels and the same transparency for
// every picture compiled into the program, and a clear failure on damaged data.
#include "pictures/CursorPictures.h"
#include "pictures/RibbonPictures.h"
#include "pictures/ShapeKindPictures.h"
#include "pictures/SplashPicture.h"
#include "pictures/XpmPicture.h"
#include "shapes/ShapeChoice.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <vector>

namespace
{

// The toolkit's own decoder gives the reference image. Size, mask presence and per-pixel
// transparency must match, and colours are compared only on opaque pixels, because a masked
// pixel's colour is not checked.
void ExpectSamePicture(const char* const* xpm, const std::string& name)
{
    SCOPED_TRACE(name);
    const wxImage expected(xpm);
    const wxImage decoded = xpm_picture::Decode(xpm);
    ASSERT_TRUE(expected.IsOk());
    ASSERT_TRUE(decoded.IsOk());
    ASSERT_EQ(decoded.GetSize(), expected.GetSize());
    ASSERT_EQ(decoded.HasMask(), expected.HasMask());
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
        {
            const bool transparent = expected.HasMask() && expected.IsTransparent(x, y);
            ASSERT_EQ(decoded.HasMask() && decoded.IsTransparent(x, y), transparent) << x << "," << y;
            if (transparent)
                continue;
            ASSERT_EQ(decoded.GetRed(x, y), expected.GetRed(x, y)) << x << "," << y;
            ASSERT_EQ(decoded.GetGreen(x, y), expected.GetGreen(x, y)) << x << "," << y;
            ASSERT_EQ(decoded.GetBlue(x, y), expected.GetBlue(x, y)) << x << "," << y;
        }
}

// Every ribbon picture, every cursor entry that has a picture (PictureOf may return null), each
// shape kind from CHOICE_HEXAGON to CHOICE_CIRCLE inclusive, and the splash picture are compared.
TEST(XpmPictureTest, EveryCompiledPictureReadsAsTheToolkitReadsIt)
{
    for (int picture = 0; picture < ribbon_pictures::kPictureCount; ++picture)
        ExpectSamePicture(ribbon_pictures::XpmOf(picture), "ribbon picture " + std::to_string(picture));
    for (int entry = 0; entry < cursor_pictures::kEntryCount; ++entry)
        if (const cursor_pictures::Picture* picture = cursor_pictures::PictureOf(entry))
            ExpectSamePicture(picture->xpm, "cursor " + std::to_string(entry));
    for (int choice = CHOICE_HEXAGON; choice <= CHOICE_CIRCLE; ++choice)
        ExpectSamePicture(shape_kind_pictures::XpmOf(choice), "shape kind " + std::to_string(choice));
    ExpectSamePicture(g_splashXpm, "splash");
}

TEST(XpmPictureTest, FormsItDoesNotReadGoToTheToolkit)
{
    // A named colour, and two characters per pixel with a None key, must decode the same as the
    // toolkit decodes them.
    static const char* const named[] = {"2 1 2 1", "a c red", "b c #00FF00", "ab"};
    static const char* const twoChars[] = {"2 1 2 2", "aa c #0000FF", "bb c None", "aabb"};
    for (const char* const* xpm : {named, twoChars})
        ExpectSamePicture(xpm, xpm[0]);
}

TEST(XpmPictureTest, DamagedDataGivesNoPicture)
{
    // The cases are a second row shorter than the width of 3, a pixel key 'b' with no colour
    // entry, and a null where the second row should be; a null array is also checked below.
    static const char* const shortRow[] = {"3 2 1 1", "a c #000000", "aaa", "aa"};
    static const char* const unknownKey[] = {"2 1 1 1", "a c #000000", "ab"};
    static const char* const missingRow[] = {"2 2 1 1", "a c #000000", "aa", nullptr};
    for (const char* const* xpm : {shortRow, unknownKey, missingRow})
        EXPECT_FALSE(xpm_picture::Decode(xpm).IsOk()) << xpm[0];
    EXPECT_FALSE(xpm_picture::Decode(nullptr).IsOk());
}

} // namespace
