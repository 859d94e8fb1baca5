/*
 * Converts texts between CP932 and other encodings through iconv, with UTF-8 as the bridge to and
 * from QString. Each conversion runs the same loop and differs in its encodings and in the
 * function that says how many input bytes one '?' stands for. The fixed directions keep a
 * converter per thread, since an iconv descriptor carries state and must not be used by two
 * threads at once.
 */
#include "platform/text_codec.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

// One converter per direction and thread; iconv_open is far too slow to call per text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        // A failed iconv_open gives -1 rather than null, and that value must not be closed.
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; an input sequence that cannot be converted is replaced by `replacement`
    // and skipped by `skip(in, left)` bytes.
    template <typename SkipFn>
    std::string Run(const char* data, size_t size, std::string_view replacement, SkipFn skip) {
        std::string out;
        // An encoding pair that iconv does not know gives an empty text.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
        // Puts the descriptor back into its initial state, as an earlier text may have ended in
        // the middle of a sequence.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess that suits most texts, 56 bytes for 10 bytes of input; the loop doubles it
        // when iconv reports E2BIG.
        out.resize(size * 4 + 16);
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (inLeft > 0) {
            size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                // The resize may move the buffer, so the write position is kept as an offset and
                // the pointer is rebuilt from it.
                size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // EILSEQ or EINVAL (cut short at the end): replace and go on.
            size_t n = skip(in, inLeft);
            in += n;
            inLeft -= n;
            if (dstLeft < replacement.size() + 8) {
                size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                dstLeft = out.size() - used;
            }
            for (char c : replacement) {
                *dst++ = c;
                --dstLeft;
            }
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // Cuts off the unused rest of the buffer.
        out.resize(static_cast<size_t>(dst - out.data()));
        return out;
    }

private:
    iconv_t cd_;
};

size_t Utf8SequenceLength(const char* p, size_t left) {
    unsigned char c = static_cast<unsigned char>(*p);
    size_t n = c < 0x80 ? 1 : c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    // Skip only as far as the bytes really continue the sequence.
    size_t k = 1;
    while (k < n && k < left && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80) ++k;
    // For E3 81 41 the lead byte announces three bytes, but 41 does not continue the sequence, so
    // 2 is returned and the letter A survives.
    return k;
}

size_t Cp932SequenceLength(const char* p, size_t left) {
    return IsSjisLeadByte(static_cast<unsigned char>(*p)) && left >= 2 ? 2 : 1;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Converter conv("UTF-8", "CP932");
    return conv.Run(cp932.data(), cp932.size(), "?", Cp932SequenceLength);
}

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter conv("CP932", "UTF-8");
    return conv.Run(utf8.data(), utf8.size(), "?", Utf8SequenceLength);
}

std::string Utf16ToCp932(std::u16string_view utf16) {
    thread_local Converter conv("CP932", "UTF-16LE");
    auto skipUnit = [](const char* p, size_t left) -> size_t {
        // A lone surrogate or unmappable unit: skip one UTF-16 unit (or a whole pair).
        if (left >= 4) {
            unsigned hi = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
            unsigned lo = static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8);
            // A whole pair becomes one '?' instead of two: D83D DE00 arrives as the bytes 3D D8 00
            // DE and gives 4.
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) return 4;
        }
        return left >= 2 ? 2 : left;
    };
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t u : utf16) {
        // Low byte first, to match the UTF-16LE converter whatever the machine's byte order.
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return conv.Run(bytes.data(), bytes.size(), "?", skipUnit);
}

std::string ConvertToCp932(std::string_view text, const char* fromEncoding) {
    // Opened for each call because the source encoding varies; with its sequence lengths unknown,
    // bad input is skipped byte by byte.
    Converter conv("CP932", fromEncoding);
    return conv.Run(text.data(), text.size(), "?", [](const char*, size_t) -> size_t { return 1; });
}

QString ToQt(std::string_view cp932) {
    std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString ToQt(const std::string& cp932) { return ToQt(std::string_view(cp932)); }

std::string FromQt(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string Cp932Upper(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsSjisLeadByte(c)) {
            // A trail byte can have the value of a lower-case letter: in 83 61 the 61 must stay,
            // or it would become another character.
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}
