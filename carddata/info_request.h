#pragma once
// Line-oriented requests: open a source, then read it line by line. A local
// file, an HTTP address, an HTTP download from the web servers copied into
// a local file, and a cached file refreshed from the web that is replaced
// only by a copy that passes its content check.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qvplatform {
class NamedMutex;
}

namespace XQ {

class ServerAddress;

class IInfoRequest {
public:
    virtual bool Open() = 0;
    virtual bool Good() = 0;
    // The next line, without its line end; false at the end or on failure.
    virtual bool ReadLine(std::string& line) = 0;
    virtual ~IInfoRequest() = default;

    // Reads lines until ReadLine answers false; answers how many were read.
    int ReadAll();
};

class CLocalInfoRequest : public IInfoRequest {
public:
    explicit CLocalInfoRequest(std::string path = {}) : m_path(std::move(path)) {}
    bool Open() override;
    bool Good() override;
    bool ReadLine(std::string& line) override;

    const std::string& GetPath() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }

protected:
    std::string m_path;
    std::ifstream m_file;
};

// An HTTP GET whose answer is read line by line.
class CSessionInfoRequest : public IInfoRequest {
public:
    CSessionInfoRequest(std::string url, int timeout, int retries);
    ~CSessionInfoRequest() override;
    bool Open() override;
    bool Good() override { return m_opened; }
    bool ReadLine(std::string& line) override;

    const std::string& GetUrl() const { return m_url; }
    int GetStatus() const { return m_status; }

    // The address as it may be logged: without the "pass=" item.
    static std::string LoggableUrl(const std::string& url);

protected:
    std::string m_url;
    int m_timeout;
    int m_retries;
    int m_status = 0;
    bool m_opened = false;
    // The answer, read from the front.
    std::string m_body;
    std::size_t m_pos = 0;
    bool m_hasBody = false;
};

// A download from the first web server of the host pool that answers,
// copied line by line into a target file held under the target's mutex.
class CWebInfoRequest : public CSessionInfoRequest, public CLocalInfoRequest {
public:
    CWebInfoRequest(std::string target, std::string query, int timeout, int retries);
    ~CWebInfoRequest() override;
    bool Open() override;
    bool Good() override;
    bool ReadLine(std::string& line) override;
    virtual void SetServer(const ServerAddress& server);

    // Hands the held target mutex to the caller.
    std::unique_ptr<qvplatform::NamedMutex> TakeLock();

    // The longest wait for the target's mutex (30 s); tests shorten it.
    static int LockWaitMs();
    static void SetLockWaitMs(int ms);

private:
    std::string m_query;
    std::ofstream m_target;
    std::unique_ptr<qvplatform::NamedMutex> m_lock;
};

// A cached file that a download refreshes: the new copy goes to a ".tmp"
// file, is validated, and only then replaces the cached file.
class CCachingInfoRequest : public CLocalInfoRequest {
public:
    explicit CCachingInfoRequest(std::string path = {});
    ~CCachingInfoRequest() override;

    // Whether a downloaded copy may replace the cache; any copy may here.
    virtual bool Validate(const std::string& path);
    // Fetches `query` into the cache and opens the cache file.
    virtual bool Download(const std::string& query);

protected:
    bool Fetch(const std::string& query);
    std::unique_ptr<qvplatform::NamedMutex> m_lock;
};

} // namespace XQ
