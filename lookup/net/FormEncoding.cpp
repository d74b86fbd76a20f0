/*
 * Encodes text for form posts in two passes: one adds up how many bytes the result takes, the
 * other writes them into an uninitialized array of exactly that size. Both passes decide through
 * StaysAsIs which bytes are kept, and they must agree on every byte, or the writer would overrun
 * the array or leave part of it unset.
 */
#include "FormEncoding.h"

#include <utility>
#include <vector>

namespace xjt {

namespace {

bool StaysAsIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

bool TakesOneByte(unsigned char byte) {
    return StaysAsIs(byte) || byte == ' ';
}

// For "a b&" this gives 1 + 1 + 1 + 3 = 6, the length of "a+b%26".
qsizetype EncodedSize(QByteArrayView utf8) {
    qsizetype size = 0;
    for (const char c : utf8)
        size += TakesOneByte(static_cast<unsigned char>(c)) ? 1 : 3;
    return size;
}

// Writes the encoded bytes at `out`, which has room for EncodedSize of them; returns their end.
char* EncodeInto(char* out, QByteArrayView utf8) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysAsIs(byte)) {
            *out++ = c;
        } else if (byte == ' ') {
            *out++ = '+';
        } else {
            *out++ = '%';
            *out++ = kHexDigits[byte >> 4];
            *out++ = kHexDigits[byte & 0x0F];
        }
    }
    return out;
}

} // namespace

QByteArray FormEncode(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded(EncodedSize(utf8), Qt::Uninitialized);
    EncodeInto(encoded.data(), utf8);
    return encoded;
}

QByteArray FormBody(const QStringList& fields) {
    std::vector<std::pair<QByteArray, QByteArray>> namesAndValues;
    namesAndValues.reserve(static_cast<std::size_t>(fields.size()));
    // The fields "a=1" and "b" take 1 + 3 + 2 = 6 bytes: "a=1&b=".
    qsizetype size = fields.isEmpty() ? 0 : fields.size() - 1; // the "&" between fields
    for (const QString& field : fields) {
        // Only the first "=" splits a field; later ones belong to the value and become "%3D".
        // Without one, the whole field is the name and the value is empty.
        const qsizetype equals = field.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(field) : QStringView(field).left(equals);
        const QStringView value = equals < 0 ? QStringView() : QStringView(field).mid(equals + 1);
        const auto& [utf8Name, utf8Value] =
            namesAndValues.emplace_back(name.toUtf8(), value.toUtf8());
        size += EncodedSize(utf8Name) + 1 + EncodedSize(utf8Value);
    }

    QByteArray body(size, Qt::Uninitialized);
    char* out = body.data();
    for (const auto& [utf8Name, utf8Value] : namesAndValues) {
        // Even an empty field writes its "=", so the pointer is at the start only before the first
        // field.
        if (out != body.data())
            *out++ = '&';
        out = EncodeInto(out, utf8Name);
        *out++ = '=';
        out = EncodeInto(out, utf8Value);
    }
    return body;
}

} // namespace xjt
