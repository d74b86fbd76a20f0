#include "FormEncoding.h"

namespace xjt {

namespace {

bool StaysAsIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

} // namespace

QByteArray FormEncode(QStringView text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysAsIs(byte)) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

QByteArray FormBody(const QStringList& fields) {
    QByteArrayList encodedFields;
    for (const QString& field : fields) {
        const qsizetype equals = field.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(field) : QStringView(field).left(equals);
        const QStringView value = equals < 0 ? QStringView() : QStringView(field).mid(equals + 1);
        encodedFields += FormEncode(name) + '=' + FormEncode(value);
    }
    return encodedFields.join('&');
}

} // namespace xjt
