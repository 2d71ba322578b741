/*
 * Checks the cp1250 functions in both directions: bytes to text, text back to bytes, the refusal
 * of characters that have no byte, and the wording that names such a character.
 */
#include "cp1250_text.h"

#include <gtest/gtest.h>

TEST(Cp1250, EveryByteSurvivesDecodeAndEncode)
{
    std::string all;
    // Starts at 1, so the zero byte is not covered; 255 bytes must give 255 UTF-16 units, one for
    // each.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const QString shown = cp1250::Decode(all);
    EXPECT_EQ(shown.size(), 255);
    const auto back = cp1250::Encode(shown);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1250, PolishLettersMapToTheirBytes)
{
    EXPECT_EQ(cp1250::Decode("\xB9\x9C\xB3\xAF"), QStringLiteral("ąśłŻ"));
    EXPECT_EQ(cp1250::Encode(QStringLiteral("Żółć ĄĘ")), std::string("\xAF\xF3\xB3\xE6 \xA5\xCA"));
    EXPECT_EQ(cp1250::Decode("\x80"), QStringLiteral("€"));
}

TEST(Cp1250, UndefinedBytesShowAsTheirC1Controls)
{
    EXPECT_EQ(cp1250::Decode("a\x81"
                             "b\x98"),
              QString::fromUtf16(u"a\u0081b\u0098"));
    EXPECT_EQ(cp1250::Encode(QString::fromUtf16(u"\u0090")), std::string("\x90"));
}

TEST(Cp1250, CharacterOutsideTheCodePageIsNamed)
{
    struct Case {
        QString text;
        QString bad;
    };
    // U+0080 has no byte because 0x80 is the euro sign. U+1F600 must come back whole, as both
    // units of its surrogate pair.
    const Case cases[] = {
        {QStringLiteral("a→b"), QStringLiteral("→")},
        {QStringLiteral("zażółć æ"), QStringLiteral("æ")},
        {QStringLiteral("x\U0001F600y"), QStringLiteral("\U0001F600")},
        {QString::fromUtf16(u"\u0080"), QString::fromUtf16(u"\u0080")},
    };
    for (const Case& c : cases) {
        QString bad;
        EXPECT_FALSE(cp1250::Encode(c.text, &bad).has_value()) << c.text.toStdString();
        EXPECT_EQ(bad, c.bad) << c.text.toStdString();
    }
}

TEST(Cp1250, DescribeQuotesTheCharacterWithItsCodePoint)
{
    EXPECT_EQ(cp1250::Describe(QStringLiteral("ł")), QStringLiteral("„ł” (U+0142)"));
    EXPECT_EQ(cp1250::Describe(QStringLiteral("\U0001F600")),
              QStringLiteral("„\U0001F600” (U+1F600)"));
}
