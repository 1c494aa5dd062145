/*
 * Judges an HTTP request from its head alone, keeping no state between calls: judgeRequest() is
 * given the bytes from the start each time until it can decide. It checks the head's length, the
 * request line, the headers, the method and then the path, whose token teamOfPath() maps to a
 * team. The first check that fails sets the status, which refusal() turns into a complete answer.
 */
#include "plugins/phones/request_gate.h"

#include <QByteArrayList>

namespace {

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool sameText(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A token compared without stopping at the first difference.
bool sameToken(QByteArrayView given, QByteArrayView token) {
    // An empty token matches nothing, so a bare "/j/" never finds a team.
    if (given.size() != token.size() || token.isEmpty())
        return false;
    unsigned char difference = 0;
    // Gathers the differing bits of all the bytes, so the time taken does not tell how many
    // leading digits were right.
    for (qsizetype i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

GateVerdict refused(int status) {
    GateVerdict verdict;
    verdict.kind = GateVerdict::Refused;
    verdict.status = status;
    return verdict;
}

} // namespace

int teamOfPath(QByteArrayView path, const QList<QByteArray>& tokens) {
    if (!path.startsWith("/j/"))
        return 0;
    QByteArrayView token = path.sliced(3);
    // "/j/TOKEN/ws" loses 3 characters and "/j/TOKEN/picture" 8, leaving TOKEN; anything else
    // after the token, such as a query, makes the comparison fail.
    if (token.endsWith("/ws"))
        token.chop(3);
    else if (token.endsWith("/picture"))
        token.chop(8);
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sameToken(token, tokens.at(i)))
            return int(i) + 1;
    return 0;
}

GateVerdict judgeRequest(QByteArrayView received, const QList<QByteArray>& tokens) {
    const qsizetype end = received.indexOf("\r\n\r\n");
    // Without a blank line, 8192 bytes still wait for more and 8193 are refused; a whole head over
    // the limit is refused too.
    if (end < 0 || end + 4 > MaxHeadBytes)
        return received.size() > MaxHeadBytes || end >= 0 ? refused(431) : GateVerdict{};
    const QByteArrayView head = received.first(end);
    qsizetype lineEnd = head.indexOf("\r\n");
    const QByteArrayView requestLine = lineEnd < 0 ? head : head.first(lineEnd);
    // Each single space splits, so a doubled one gives four parts and a 400.
    const QByteArrayList parts = requestLine.toByteArray().split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1."))
        return refused(400);

    bool upgrade = false;
    bool websocket = false;
    QByteArrayView host;
    QByteArrayView origin;
    bool hasOrigin = false;
    qsizetype at = lineEnd < 0 ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        qsizetype next = head.indexOf("\r\n", at);
        if (next < 0)
            next = head.size();
        const QByteArrayView line = head.sliced(at, next - at);
        // After the last line this passes the head's end, which ends the loop.
        at = next + 2;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return refused(400);
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        if (sameText(name, "content-length")) {
            // Only a body declared as exactly "0" bytes long passes.
            if (value != "0")
                return refused(413);
        } else if (sameText(name, "transfer-encoding")) {
            return refused(413);
        } else if (sameText(name, "host")) {
            // With two hosts it would be unclear which one the Origin is compared with.
            if (!host.isEmpty())
                return refused(400);
            host = value;
        } else if (sameText(name, "origin")) {
            origin = value;
            hasOrigin = true;
        } else if (sameText(name, "upgrade")) {
            websocket = sameText(value, "websocket");
        } else if (sameText(name, "connection")) {
            // The value may be a list, such as "keep-alive, Upgrade", so it is searched, not
            // compared whole.
            upgrade = value.toByteArray().toLower().contains("upgrade");
        }
    }
    // Comes after the headers, so a POST that declares a body gets 413, not 405.
    if (parts.at(0) != "GET")
        return refused(405);
    const QByteArray& path = parts.at(1);
    const int team = teamOfPath(path, tokens);
    if (team == 0)
        return refused(404);
    GateVerdict verdict;
    verdict.team = team;
    verdict.headBytes = end + 4;
    if (path.endsWith("/ws")) {
        if (!upgrade || !websocket)
            return refused(400);
        if (!hasOrigin || host.isEmpty() || origin != QByteArray("http://") + host.toByteArray())
            return refused(403);
        verdict.kind = GateVerdict::Socket;
    } else if (path.endsWith("/picture")) {
        verdict.kind = GateVerdict::Picture;
    } else {
        verdict.kind = GateVerdict::Page;
    }
    return verdict;
}

QByteArray refusal(int status) {
    // 400 has no case below and keeps this phrase.
    const char* reason = "Bad Request";
    switch (status) {
    case 403:
        reason = "Forbidden";
        break;
    case 404:
        reason = "Not Found";
        break;
    case 405:
        reason = "Method Not Allowed";
        break;
    case 413:
        reason = "Content Too Large";
        break;
    case 429:
        reason = "Too Many Requests";
        break;
    case 431:
        reason = "Request Header Fields Too Large";
        break;
    default:
        break;
    }
    return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}
