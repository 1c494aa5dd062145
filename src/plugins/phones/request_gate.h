#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What the phones' server makes of a request's head before anything of it is read: only the
// join page of a team's token and that page's one socket pass; everything else is refused with
// a status and the connection closed. Nothing is ever served from disk.
struct GateVerdict {
    enum Kind {
        NeedMore, // the head is not whole yet, and still within MaxHeadBytes
        Refused,  // answer `status` with nothing else, and close
        Page,     // the join page of `team`
        Picture,  // the picture of `team`
        Socket,   // the buzz socket of `team`: the head left unread, for the socket's handshake
    };
    Kind kind = NeedMore;
    int status = 0;
    int team = 0;
    // The head's length with its blank line.
    qsizetype headBytes = 0;
};

// A request's head may not be longer than this.
inline constexpr qsizetype MaxHeadBytes = 8 * 1024;

// The verdict on the bytes received so far on a connection (a request's head first). tokens:
// those of teams 1 to 4, 32 hex digits each. A request with a body, of any method but GET, or
// to a socket whose Origin is not the page's own (http:// and the request's Host) is refused.
GateVerdict judgeRequest(QByteArrayView received, const QList<QByteArray>& tokens);

// The team (1 to 4) whose page path this is ("/j/TOKEN" or "/j/TOKEN/ws"), 0 for none.
int teamOfPath(QByteArrayView path, const QList<QByteArray>& tokens);

// The answer that says a status and nothing else.
QByteArray refusal(int status);
