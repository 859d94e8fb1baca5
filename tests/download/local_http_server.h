#pragma once
// An HTTP (or HTTPS) server on 127.0.0.1 at a port the system picks, on a thread of its own,
// for the fetch tests. It serves the files of one folder (404 for absent ones) or fixed
// bodies for exact targets, logs each request's line and headers, and can stall after the
// headers or answer late. Stops with the object.
#include <httplib.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLocalHttpServer {
public:
    // Plain HTTP, or HTTPS with the certificate and key files given.
    explicit TLocalHttpServer(std::filesystem::path folder, const std::string& certFile = "",
                              const std::string& keyFile = "")
        : folder_(std::move(folder)) {
        if (certFile.empty())
            server_ = std::make_unique<httplib::Server>();
        else
            server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res);
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        if (port_ > 0)
            while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TLocalHttpServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_->stop();
        thread_.join();
    }

    int Port() const { return port_; }
    bool Valid() const { return port_ > 0; }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Answers a request for exactly this path and query with the body, before any file.
    void Route(const std::string& target, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[target] = std::move(body);
    }

    // Only requests that carry this header line ("Name: value") get an answer; others 401.
    void RequireHeader(std::string line) {
        std::lock_guard<std::mutex> lock(mutex_);
        required_ = std::move(line);
    }

    // Each answer's body waits this long after the headers went out.
    void StallAfterHeaders(std::chrono::milliseconds ms) { stall_ = ms; }

    // "GET /path" and then "Name: value" per header, per request.
    std::vector<std::vector<std::string>> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    bool SawHeader(const std::string& line) const {
        for (const auto& request : Requests())
            for (const auto& l : request)
                if (l == line) return true;
        return false;
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> log{req.method + " " + req.target};
        for (const auto& [name, value] : req.headers) log.push_back(name + ": " + value);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool allowed =
                required_.empty() || std::find(log.begin(), log.end(), required_) != log.end();
            requests_.push_back(std::move(log));
            if (!allowed) {
                res.status = 401;
                res.set_content("unauthorized", "text/plain");
                return;
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (const auto route = routes_.find(req.target); route != routes_.end()) {
                res.set_content(route->second, "text/html");
                return;
            }
        }
        // A proxy request carries the whole address; only the path names the file.
        std::string path = req.path;
        if (const auto scheme = path.find("://"); scheme != std::string::npos) {
            const auto slash = path.find('/', scheme + 3);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
        const std::filesystem::path file = folder_ / path.substr(1);
        std::string body;
        if (path.find("..") != std::string::npos || !std::filesystem::is_regular_file(file) ||
            !ReadAll(file, body)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        const auto stall = stall_.load();
        auto shared = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(
            shared->size(), "application/octet-stream",
            [this, shared, stall](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset == 0 && stall.count() > 0) {
                    std::unique_lock<std::mutex> lock(mutex_);
                    wake_.wait_for(lock, stall, [this] { return stopping_; });
                    if (stopping_) return false;
                }
                sink.write(shared->data() + offset, length);
                return true;
            });
    }
    static bool ReadAll(const std::filesystem::path& file, std::string& body) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) body.append(buffer, n);
        std::fclose(f);
        return true;
    }

    std::filesystem::path folder_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::thread thread_;
    std::atomic<std::chrono::milliseconds> stall_{std::chrono::milliseconds(0)};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::vector<std::string>> requests_;
    std::map<std::string, std::string> routes_;
    std::string required_;
};

// A self-signed certificate for 127.0.0.1, "cert.pem" with its key "key.pem" in the folder,
// made with the openssl command.
inline bool MakeTestCertificate(const std::filesystem::path& folder) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), QString::fromStdString((folder / "key.pem").string()),
                   QStringLiteral("-out"), QString::fromStdString((folder / "cert.pem").string())});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}
