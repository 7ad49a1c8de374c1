// SPDX-License-Identifier: MIT
#include "basic/store_address.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace harrowby {

namespace {

bool isUri(const QString &store)
{
    return store.startsWith("postgresql://"_L1) || store.startsWith("postgres://"_L1);
}

/// "postgresql://NAME:PASSWORD@HOST/DATABASE?password=…&sslmode=…"
QString uriWithoutPassword(QString uri)
{
    static const QRegularExpression inParameters(u"([?&])(?:sslpassword|password)=[^&]*&?"_s);
    uri.replace(inParameters, u"\\1"_s);
    while (uri.endsWith(u'?') || uri.endsWith(u'&'))
        uri.chop(1);
    const qsizetype begin = uri.indexOf("://"_L1) + 3;
    qsizetype end = uri.indexOf(u'/', begin);
    if (end < 0)
        end = uri.size();
    qsizetype at = uri.lastIndexOf(u'@', end - 1); // one in a password should be %40, and is not always
    const qsizetype colon = uri.indexOf(u':', begin);
    static const QRegularExpression port(u"^:[0-9]*(?:[/?,]|$)"_s);
    if (at < begin && colon >= 0 && uri.at(begin) != u'[' && !port.match(uri.sliced(colon)).hasMatch())
        at = uri.lastIndexOf(u'@'); // likewise a slash
    if (at >= begin && colon >= 0 && colon < at)
        uri.remove(colon, at - colon);
    return uri;
}

/// "service=NAME password='a word' host=…"
QString keywordsWithoutPassword(QString target)
{
    static const QRegularExpression password(
        uR"((?:^|\s+)(?:sslpassword|password)\s*=\s*(?:'(?:[^'\\]|\\.)*'?|(?:[^\s\\]|\\.)*))"_s);
    return target.remove(password).trimmed();
}

} // namespace

bool isServer(const QString &store)
{
    static const QRegularExpression keyword(u"^\\s*(?:service|host|hostaddr|dbname)\\s*="_s);
    return isUri(store) || keyword.match(store).hasMatch();
}

QString storeWords(const QString &store)
{
    if (!isServer(store))
        return store;
    return isUri(store) ? uriWithoutPassword(store) : keywordsWithoutPassword(store);
}

} // namespace harrowby
