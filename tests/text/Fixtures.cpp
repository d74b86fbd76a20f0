/*
 * Loads test pages from a directory fixed at build time, throwing when one cannot be opened.
 */
#include "Fixtures.h"

#include <QFile>

#include <stdexcept>

namespace xjt::test {

QString Fixture(const char* name) {
    QFile file(QStringLiteral(XJT_FIXTURE_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return QString::fromUtf8(file.readAll());
}

// Input must hold bare LF: a CR LF would become CR CR LF.
QString Crlf(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace xjt::test
