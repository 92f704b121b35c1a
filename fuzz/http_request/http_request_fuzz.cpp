// Any bytes as what a client has sent the web server so far, read as the
// server reads them. A request it serves is a GET or HEAD of a path whose
// decoded form is the path of its target, or a POST with a small body; a
// refusal is one of the statuses the server answers with. Bytes that follow
// a whole request change nothing, and neither does a smaller head limit
// unless it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/http_server.h"

namespace {

using qvserver::HttpParseResult;
using qvserver::HttpRequest;

void Check(const HttpParseResult& r, const HttpRequest& request) {
    switch (r.kind) {
    case HttpParseResult::kIncomplete:
        if (r.status != 0) std::abort();
        return;
    case HttpParseResult::kRefused:
        if (r.status != 400 && r.status != 405 && r.status != 411 && r.status != 413 &&
            r.status != 431 && r.status != 505)
            std::abort();
        return;
    case HttpParseResult::kRequest:
        break;
    }
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
        std::abort();
    if (request.method != "POST" && (!request.body.empty() || !request.form.empty())) std::abort();
    if (request.body.size() > qvserver::kMaxHttpBodyBytes) std::abort();
    for (const auto& [key, value] : request.form)
        if (!request.FormValue(key)) std::abort();
    if (request.target.empty() || request.target[0] != '/') std::abort();
    for (char c : request.target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) std::abort();
    const std::size_t q = request.target.find('?');
    if (request.path != qvserver::PercentDecode(request.target.substr(0, q), false)) std::abort();
    if (q == std::string::npos ? !request.rawQuery.empty()
                               : request.rawQuery != request.target.substr(q + 1))
        std::abort();
    for (const auto& [key, value] : request.query)
        if (!request.Value(key)) std::abort();
}

bool Same(const HttpParseResult& a, const HttpRequest& x, const HttpParseResult& b,
          const HttpRequest& y) {
    if (a.kind != b.kind || a.status != b.status) return false;
    if (a.kind == HttpParseResult::kRefused && a.status != 405) return true;
    return x.method == y.method && x.target == y.target && x.path == y.path &&
           x.rawQuery == y.rawQuery && x.query == y.query && x.host == y.host &&
           x.body == y.body && x.form == y.form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    const HttpParseResult r = qvserver::ParseHttpRequest(bytes, request);
    Check(r, request);
    if (r.kind == HttpParseResult::kIncomplete) return 0;

    // What a client sends after the request (a second one) is not part of it.
    const std::string more = std::string(bytes) + "X\r\n\r\nGET /next HTTP/1.1\r\n\r\n";
    HttpRequest again;
    const HttpParseResult r2 = qvserver::ParseHttpRequest(more, again);
    Check(r2, again);
    if (!Same(r, request, r2, again)) std::abort();

    // A smaller limit refuses the head as too large, or reads it alike.
    HttpRequest small;
    const HttpParseResult r3 = qvserver::ParseHttpRequest(bytes, small, 64);
    Check(r3, small);
    const bool tooLarge = r3.kind == HttpParseResult::kRefused && r3.status == 431;
    if (!tooLarge && !Same(r, request, r3, small)) std::abort();
    return 0;
}
