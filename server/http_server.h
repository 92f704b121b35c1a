#pragma once
// A small HTTP/1.1 server for the web sites of quorvel-server: GET, HEAD and
// small form POSTs, one request per connection, answers with a known length.
#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QHostAddress;

namespace qvserver {

struct HttpRequest {
    std::string method;
    std::string target;   // as sent: path and query
    std::string path;     // percent-decoded path
    std::string rawQuery; // the text after '?', undecoded
    // Query items in order, decoded; an item without '=' has an empty value.
    std::vector<std::pair<std::string, std::string>> query;
    std::string host;         // Host header
    // A POST's body as sent, and its items decoded as a form's.
    std::string body;
    std::vector<std::pair<std::string, std::string>> form;
    std::string localAddress; // address and port the client reached, as "host:port"
    std::string peerAddress;  // the client's address

    // The first value of `key`, or nullptr.
    const std::string* Value(const std::string& key) const;
    // The first value of `key` in the form, or nullptr.
    const std::string* FormValue(const std::string& key) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=windows-1252";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0; // the answer is written after this long (at the time scale)
};

// Decodes %XX and, in queries, '+' as a blank. A bad escape is kept as it stands.
std::string PercentDecode(const std::string& text, bool plusIsSpace);
// Splits a query into decoded items.
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query);

// A request head longer than this is refused.
inline constexpr std::size_t kMaxHttpHeaderBytes = 16 * 1024;
// A POST body longer than this is refused: the sites take only small forms.
inline constexpr std::size_t kMaxHttpBodyBytes = 4 * 1024;

// What the bytes a client has sent so far make: not yet a whole request
// (head, and a POST's body), a request to serve, or a refusal with its
// status (400 for a head that does not read one way only, 405, 411, 413,
// 431, 505 for a version not 1.x).
struct HttpParseResult {
    enum Kind { kIncomplete, kRequest, kRefused } kind = kIncomplete;
    int status = 0; // of a refusal
};
// Reads one request from a client's bytes. Fills the request's method,
// target, path, query and host, and a POST's body and form; a 405 refusal
// fills them too, for the log. A POST must give its length (no chunks).
// The addresses are the connection's and left as they are.
HttpParseResult ParseHttpRequest(std::string_view bytes, HttpRequest& request,
                                 std::size_t maxHeaderBytes = kMaxHttpHeaderBytes);

class HttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Called with the request target (secrets already removed by the caller's
    // filter) and the status, for the server's log.
    using Logger = std::function<void(const HttpRequest&, int status)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const;
    QString ErrorString() const;
    void SetLogger(Logger logger) { m_logger = std::move(logger); }
    // A connection whose answer is written is dropped after this many
    // milliseconds, whether or not the client has read it all.
    void SetIdleTimeout(int ms) { m_idleMs = ms; }
    // A request's head must be whole this long after its connection opened.
    void SetHeaderDeadline(int ms) { m_headerMs = ms; }
    int OpenConnections() const { return m_open; }

    static constexpr std::size_t kMaxHeaderBytes = kMaxHttpHeaderBytes;
    static constexpr int kMaxConnections = 1024;
    // Connections not yet answered (idle, slow or waiting for a delayed
    // answer) hold at most this many places; past it a new connection
    // takes the place of the oldest of the address holding the most, so
    // the rest of the places always serve new quick requests.
    static constexpr int kMaxWaiting = kMaxConnections * 3 / 4;
    // One address holds at most this many connections, so that slow or
    // idle clients of one address cannot shut the others out.
    static constexpr int kMaxPerAddress = 16;
    static constexpr int kDefaultHeaderMs = 3000;

    struct Connection;

private:
    void OnNewConnection();
    void OnReadable(Connection* conn);
    void Answer(Connection* conn, const HttpResponse& response, bool headOnly);
    // The connection's place among the waiting ones is freed.
    void StopWaiting(Connection* conn);
    // A connection that goes leaves the tables.
    void Forget(Connection* conn);
    // Drops the oldest waiting connection of the address holding the most.
    bool DropOneWaiting();

    QTcpServer* m_server;
    Handler m_handler;
    Logger m_logger;
    int m_idleMs = 10000;
    int m_headerMs = kDefaultHeaderMs;
    int m_open = 0;
    std::map<QString, int> m_perAddress;
    std::list<Connection*> m_waiting; // oldest first
    std::map<QString, int> m_waitingPerAddress;
};

// The standard reason phrase of a status code.
const char* ReasonPhrase(int status);

} // namespace qvserver
