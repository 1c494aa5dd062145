// What the phones' server reads from the network: any bytes as a request's head, and as a
// phone's message. The gate lets through only a GET of a real token's page, picture or socket
// (the socket with the page's own origin), whole and within 8 KiB, and refuses everything else
// with one of its statuses; a message is read whole or not at all, its times in range.
#include "plugins/phones/phone_message.h"
#include "plugins/phones/request_gate.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QList<QByteArray> tokens{
    "00112233445566778899aabbccddeeff", "0123456789abcdef0123456789abcdef",
    "fedcba9876543210fedcba9876543210", "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbb"};

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const GateVerdict verdict = judgeRequest(bytes, tokens);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    switch (verdict.kind) {
    case GateVerdict::NeedMore:
        check(end < 0 && bytes.size() <= MaxHeadBytes,
              "waits for a head that ended or is too long");
        break;
    case GateVerdict::Refused:
        check(QList<int>{400, 403, 404, 405, 413, 431}.contains(verdict.status),
              "an unknown status");
        check(refusal(verdict.status).startsWith("HTTP/1.1 " + QByteArray::number(verdict.status)),
              "a refusal that does not say its status");
        break;
    case GateVerdict::Page:
    case GateVerdict::Picture:
    case GateVerdict::Socket: {
        check(end >= 0 && verdict.headBytes == end + 4 && verdict.headBytes <= MaxHeadBytes,
              "a head let through that is not whole or too long");
        check(verdict.team >= 1 && verdict.team <= 4, "no team");
        const QByteArray head = bytes.first(end);
        const QByteArray expected = "GET /j/" + tokens.at(verdict.team - 1);
        check(head.startsWith(expected), "a request let through that is not a GET of its token");
        const QByteArray path = head.split(' ').value(1);
        if (verdict.kind == GateVerdict::Socket)
            check(path.endsWith("/ws") && head.toLower().contains("\r\norigin:"),
                  "a socket without its path or origin");
        check(!head.toLower().contains("transfer-encoding"), "a body let through");
        break;
    }
    }
    const PhoneMessage message = readPhoneMessage(bytes);
    if (message.kind != PhoneMessage::None) {
        check(bytes.size() <= PhoneMessage::MaxBytes, "a message over 256 bytes read");
        check(message.phoneUs >= 0 && message.phoneUs <= qint64(1e15),
              "a phone's clock out of range");
        check(message.kind != PhoneMessage::Pong || message.sentUs > 0, "a pong without its ping");
    }
    return 0;
}
