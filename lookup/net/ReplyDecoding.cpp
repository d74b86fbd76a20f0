#include "ReplyDecoding.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace xjt {

namespace {

// Pages labelled GB2312 are written in GBK, its superset, and the desktops this tool comes from
// decode the label as GBK; a strict GB2312 decoder would spoil every GBK-only character.
QByteArray DecoderNameFor(const QByteArray& charset) {
    static const QByteArrayList kGbkLabels = {"gb2312", "gb_2312",   "gb_2312-80",      "csgb2312",
                                              "x-gbk",  "iso-ir-58", "csiso58gb231280", "chinese"};
    for (const QByteArray& label : kGbkLabels) {
        if (charset.compare(label, Qt::CaseInsensitive) == 0)
            return "GBK";
    }
    return charset;
}

} // namespace

QByteArray CharsetOf(QByteArrayView contentType) {
    const QByteArrayList parts = contentType.toByteArray().split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals < 0 || parts[i].left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        return value;
    }
    return {};
}

QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body) {
    const QByteArrayView bytes(body);
    if (contentType) {
        const QByteArray charset = CharsetOf(QByteArrayView(*contentType));
        if (!charset.isEmpty()) {
            QStringDecoder decoder(DecoderNameFor(charset).constData());
            if (decoder.isValid())
                return decoder.decode(bytes);
        }
    }
    return QString::fromLatin1(bytes);
}

} // namespace xjt
