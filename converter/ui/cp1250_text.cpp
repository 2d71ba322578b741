/*
 * Converts between Windows-1250 bytes and QString through iconv, with UTF-8 in between. Decode and
 * Encode let Converter::Run go as far as it can, handle the character it stopped at, and resume
 * behind it. Both treat the five undefined bytes by hand, each in the reverse way of the other,
 * which keeps the round trip exact.
 */
#include "cp1250_text.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace cp1250 {
namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        // Throwing here means the destructor does not run, so an invalid descriptor is never
        // closed.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
    }
    ~Converter() { iconv_close(cd_); }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of [in, in + left) as it can into out; returns iconv's errno (0 when done).
    int Run(const char*& in, size_t& left, std::string& out)
    {
        char buffer[4096];
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            char* src = const_cast<char*>(in);
            // iconv moves src and dst and lowers left and room. After an error, in therefore
            // points at the first byte that was not converted, which the callers rely on.
            const size_t rc = iconv(cd_, &src, &left, &dst, &room);
            const int err = rc == static_cast<size_t>(-1) ? errno : 0;
            in = src;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            // E2BIG just means that the buffer is full: its content is already appended, and the
            // loop goes on with an empty one.
            if (err != 0 && err != E2BIG)
                return err;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

bool IsUndefinedByte(unsigned char b)
{
    return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

// Length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t Utf8Length(unsigned char lead)
{
    // Tested from the highest limit down: lead C5 of "ł" fails the first two tests and gives 2.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QString Decode(const std::string& bytes)
{
    Converter conv("UTF-8", "WINDOWS-1250");
    std::string utf8;
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        if (conv.Run(in, left, utf8) == 0)
            break;
        // An undefined byte: keep it as the C1 control of the same number.
        const auto b = static_cast<unsigned char>(*in);
        if (!IsUndefinedByte(b))
            throw std::runtime_error("unexpected Windows-1250 decoding failure");
        // C2 followed by the byte is the UTF-8 form of that control: 81 becomes C2 81, U+0081.
        utf8 += static_cast<char>(0xC2);
        utf8 += static_cast<char>(b);
        ++in;
        --left;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> Encode(const QString& text, QString* bad)
{
    Converter conv("WINDOWS-1250", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    const char* in = utf8.constData();
    size_t left = static_cast<size_t>(utf8.size());
    while (left > 0) {
        if (conv.Run(in, left, out) == 0)
            break;
        // Bounded by left, so that the character is not read past the end of the text.
        const size_t len = std::min(Utf8Length(static_cast<unsigned char>(*in)), left);
        const QString character = QString::fromUtf8(in, static_cast<qsizetype>(len));
        // The reverse of Decode's special case: C2 81 goes out as the single byte 81.
        if (len == 2 && static_cast<unsigned char>(in[0]) == 0xC2 &&
            IsUndefinedByte(static_cast<unsigned char>(in[1]))) {
            out += in[1];
            in += 2;
            left -= 2;
            continue;
        }
        if (bad)
            *bad = character;
        return std::nullopt;
    }
    return out;
}

QString Describe(const QString& character)
{
    // toUcs4 joins a surrogate pair into one code point. For "ł" the number is 142 hex, padded to
    // "0142"; an empty text gives 0000.
    const uint code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    return QStringLiteral("\u201E%1\u201D (U+%2)")
        .arg(character, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace cp1250
