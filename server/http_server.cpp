#include "server/http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <cctype>
#include <cstring>

#include "platform/time_scale.h"

namespace qvserver {

const std::string* HttpRequest::Value(const std::string& key) const {
    for (const auto& [k, v] : query)
        if (k == key) return &v;
    return nullptr;
}

const std::string* HttpRequest::FormValue(const std::string& key) const {
    for (const auto& [k, v] : form)
        if (k == key) return &v;
    return nullptr;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string PercentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> items;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string item = query.substr(start, end - start);
        if (!item.empty()) {
            std::size_t eq = item.find('=');
            if (eq == std::string::npos)
                items.emplace_back(PercentDecode(item, true), std::string());
            else
                items.emplace_back(PercentDecode(item.substr(0, eq), true),
                                   PercentDecode(item.substr(eq + 1), true));
        }
        start = end + 1;
    }
    return items;
}

namespace {

// RFC 9110's token characters: what a method and a field name are made of.
bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return u < 0x80 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

} // namespace

HttpParseResult ParseHttpRequest(std::string_view bytes, HttpRequest& request,
                                 std::size_t maxHeaderBytes) {
    auto refuse = [](int status) { return HttpParseResult{HttpParseResult::kRefused, status}; };
    // The lines of the head, each ended by LF with or without a CR before
    // it, up to the first empty one; what follows (a body, a second
    // request) is no part of it.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos)
            return bytes.size() > maxHeaderBytes ? refuse(431) : HttpParseResult{};
        if (nl > maxHeaderBytes) return refuse(431);
        std::string_view line = bytes.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = nl + 1;
        if (line.empty()) break;
        lines.push_back(line);
    }
    const std::size_t bodyStart = pos;
    if (lines.empty()) return refuse(400);
    // A CR anywhere else is a bare one: the line it is in cannot be read
    // alike by every reader, so the request is refused.
    for (std::string_view line : lines)
        if (line.find('\r') != std::string_view::npos) return refuse(400);

    // Request line: method SP target SP HTTP/DIGIT.DIGIT, nothing more.
    const std::string_view first = lines.front();
    const std::size_t sp1 = first.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : first.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return refuse(400);
    const std::string_view method = first.substr(0, sp1);
    const std::string_view target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = first.substr(sp2 + 1);
    if (!IsToken(method) || version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 ||
        !IsDigits(version.substr(5, 1)) || version[6] != '.' || !IsDigits(version.substr(7, 1)))
        return refuse(400);
    request.method = std::string(method);
    request.target = std::string(target);
    if (request.target.empty() || request.target[0] != '/') return refuse(400);
    for (char c : request.target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return refuse(400);
    if (version[5] != '1') return refuse(505);

    // Fields: a token right before the colon (no blank between: a reader
    // that trims it sees another field than one that does not), a value
    // without control characters but TAB. The body's length is told one
    // way only and once, in plain digits; -1 when it is not told.
    long long length = -1;
    int lengths = 0;
    bool chunked = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return refuse(400);
        for (char c : line.substr(colon + 1))
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return refuse(400);
        const std::string name = Lower(std::string(line.substr(0, colon)));
        const std::string value = Trim(std::string(line.substr(colon + 1)));
        if (name == "host") request.host = value;
        if (name == "content-length") {
            if (++lengths > 1 || !IsDigits(value) || value.size() > 18) return refuse(400);
            length = std::stoll(value);
        }
        if (name == "transfer-encoding") chunked = true;
    }
    if (chunked && lengths > 0) return refuse(400);
    const std::size_t q = request.target.find('?');
    request.path = PercentDecode(request.target.substr(0, q), false);
    if (q != std::string::npos) {
        request.rawQuery = request.target.substr(q + 1);
        request.query = ParseQuery(request.rawQuery);
    }
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
        return refuse(405);
    if (request.method != "POST") {
        // GET and HEAD carry no body here
        if (chunked || length > 0) return refuse(400);
        return HttpParseResult{HttpParseResult::kRequest, 0};
    }
    if (length < 0) return refuse(411); // chunks are not read
    if (static_cast<unsigned long long>(length) > kMaxHttpBodyBytes) return refuse(413);
    const std::size_t bodyLength = static_cast<std::size_t>(length);
    if (bytes.size() < bodyStart + bodyLength) return HttpParseResult{};
    request.body = std::string(bytes.substr(bodyStart, bodyLength));
    request.form = ParseQuery(request.body);
    return HttpParseResult{HttpParseResult::kRequest, 0};
}

const char* ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// One client connection: its bytes so far, its deadline, and its place
// among the waiting ones while it has no answer.
struct HttpServer::Connection : public QObject {
    Connection(HttpServer* owner, QTcpSocket* s, QString from)
        : QObject(s), server(owner), socket(s), address(std::move(from)) {}
    ~Connection() override { server->Forget(this); }
    HttpServer* server;
    QTcpSocket* socket;
    QString address;
    QByteArray buffer;
    QTimer deadline;
    bool answered = false;
    bool waiting = false;
    bool counted = true; // in the open and per-address counts
    std::list<Connection*>::iterator place;
};

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_handler(std::move(handler)) {
    connect(m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
}

HttpServer::~HttpServer() {
    // The connections, children of the listener, go while the tables they
    // leave are still here.
    delete m_server;
}

bool HttpServer::Listen(const QHostAddress& address, quint16 port) {
    // A flood of connects must not fill the listen queue: a client whose
    // connect the queue drops only retries a second later.
    m_server->setListenBacklogSize(kMaxConnections);
    return m_server->listen(address, port);
}

quint16 HttpServer::Port() const {
    return m_server->serverPort();
}

QString HttpServer::ErrorString() const {
    return m_server->errorString();
}

void HttpServer::StopWaiting(Connection* conn) {
    if (!conn->waiting) return;
    conn->waiting = false;
    m_waiting.erase(conn->place);
    if (--m_waitingPerAddress[conn->address] <= 0) m_waitingPerAddress.erase(conn->address);
}

void HttpServer::Forget(Connection* conn) {
    StopWaiting(conn);
    if (!conn->counted) return;
    conn->counted = false;
    --m_open;
    if (--m_perAddress[conn->address] <= 0) m_perAddress.erase(conn->address);
}

bool HttpServer::DropOneWaiting() {
    if (m_waiting.empty()) return false;
    auto most = std::max_element(m_waitingPerAddress.begin(), m_waitingPerAddress.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    for (Connection* conn : m_waiting)
        if (conn->address == most->first) {
            // Its place is free at once, not when the socket is deleted.
            Forget(conn);
            conn->socket->abort();
            return true;
        }
    return false;
}

void HttpServer::OnNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        const QString address = socket->peerAddress().toString();
        auto held = m_perAddress.find(address);
        if (held != m_perAddress.end() && held->second >= kMaxPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // When full, idle and slow connections give way to the new one.
        if ((static_cast<int>(m_waiting.size()) >= kMaxWaiting || m_open >= kMaxConnections) &&
            !DropOneWaiting()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        ++m_perAddress[address];
        auto* conn = new Connection(this, socket, address);
        conn->waiting = true;
        conn->place = m_waiting.insert(m_waiting.end(), conn);
        ++m_waitingPerAddress[address];
        conn->deadline.setSingleShot(true);
        connect(&conn->deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        conn->deadline.start(m_headerMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, conn] { OnReadable(conn); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, [socket] {
            if (socket->state() != QAbstractSocket::ConnectedState) socket->deleteLater();
        });
    }
}

void HttpServer::OnReadable(Connection* conn) {
    QTcpSocket* socket = conn->socket;
    if (conn->answered) {
        socket->readAll(); // one request per connection; the rest is ignored
        return;
    }
    conn->buffer += socket->readAll();
    HttpRequest request;
    const HttpParseResult parsed = ParseHttpRequest(
        std::string_view(conn->buffer.constData(), static_cast<std::size_t>(conn->buffer.size())),
        request, kMaxHeaderBytes);
    if (parsed.kind == HttpParseResult::kIncomplete) return;
    {
        // As the client can write it back: host, ':' and port.
        QHostAddress local = socket->localAddress();
        bool v4 = false;
        quint32 ip4 = local.toIPv4Address(&v4);
        QString host = v4                   ? QHostAddress(ip4).toString()
                       : local.isLoopback() ? QStringLiteral("localhost")
                                            : local.toString();
        request.localAddress = host.toStdString() + ":" + std::to_string(socket->localPort());
        request.peerAddress = socket->peerAddress().toString().toStdString();
    }
    if (parsed.kind == HttpParseResult::kRefused) {
        HttpResponse r;
        r.status = parsed.status;
        if (r.status == 405) {
            r.body = "Only GET, HEAD and POST are served\n";
            r.headers.emplace_back("Allow", "GET, HEAD, POST");
        } else if (r.status == 431) {
            r.body = "Request header too large\n";
        } else if (r.status == 411) {
            r.body = "A form must be sent with its length\n";
        } else if (r.status == 413) {
            r.body = "Form too large\n";
        } else if (r.status == 505) {
            r.body = "Only HTTP/1.x is served\n";
        } else {
            r.body = "Bad request\n";
        }
        Answer(conn, r, false);
        if (r.status == 405 && m_logger) m_logger(request, r.status);
        return;
    }
    HttpResponse response;
    try {
        response = m_handler(request);
    } catch (const std::exception&) {
        response = HttpResponse{};
        response.status = 500;
        response.body = "Internal error\n";
    }
    if (m_logger) m_logger(request, response.status);
    const bool headOnly = request.method == "HEAD";
    if (response.delayMs > 0) {
        // The connection stays open, without a read, until the answer.
        // It stays among the waiting ones, so a crowd of them gives way
        // to new requests like idle connections do. A test's programs wait
        // the delay at their time scale.
        const int delay = qvplatform::ScaledMs(response.delayMs);
        conn->answered = true;
        conn->deadline.start(m_idleMs + delay);
        QTimer::singleShot(delay, conn,
                           [this, conn, response, headOnly] { Answer(conn, response, headOnly); });
        return;
    }
    Answer(conn, response, headOnly);
}

void HttpServer::Answer(Connection* conn, const HttpResponse& response, bool headOnly) {
    QTcpSocket* socket = conn->socket;
    conn->answered = true;
    StopWaiting(conn);
    conn->deadline.start(m_idleMs);
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      ReasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    if (!headOnly) out += response.body;
    socket->write(out.data(), static_cast<qint64>(out.size()));
    socket->disconnectFromHost(); // after the bytes are written
}

} // namespace qvserver
