#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) for the database tests. Each folder of
// the server answers `<folder>/AdSettings.json` in its own way: a good record, errors,
// stalls, garbage, oversize and deep answers. Stalling handlers wait at most 30 s and are
// released when the server goes away, so a test never waits for them.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

inline std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

class LocalHttpServer {
public:
    static constexpr const char* kGoodRecord =
        R"({"After_Game_Ad": 5, "Allow_Ads": 1, "Allow_On_Play": 0, "Interstitial_Id": "ca-app-pub-1/111",)"
        R"( "RewardedAd": "ca-app-pub-1/222", "Interstitial_Id_IOS": "ca-app-pub-1/333", "RewardedAd_IOS": "ca-app-pub-1/444"})";

    LocalHttpServer() {
        Serve("good", kGoodRecord);
        Serve("garbage", "<html><body>Service Unavailable</body></html>", "text/html");
        Serve("wrong-types", R"({"After_Game_Ad": "5", "Allow_Ads": 1, "Allow_On_Play": 1})");
        Serve("wrong-id-type", R"({"After_Game_Ad": 5, "Allow_Ads": 1, "Interstitial_Id": 17})");
        Serve("empty", "");
        Serve("null", "null");
        Serve("deep-100000", Nested(100000));  // past the size cap
        Serve("deep-30000", Nested(30000));    // within the size cap: the depth limit refuses it
        Serve("big-10mb", std::string(10u << 20, ' '));
        server_.Get("/missing/AdSettings.json", [](const auto&, httplib::Response& res) { res.status = 404; });
        server_.Get("/broken/AdSettings.json", [](const auto&, httplib::Response& res) {
            res.status = 500;
            res.set_content(kGoodRecord, "application/json");  // an error page is never applied
        });
        server_.Get("/stall/AdSettings.json", [this](const auto&, httplib::Response& res) {
            WaitForRelease();
            res.set_content(kGoodRecord, "application/json");
        });
        server_.Get("/stall-midway/AdSettings.json", [this](const auto&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                std::string head = R"({"After_Game_Ad": 7, "Allow_Ads": 1,)";
                sink.write(head.data(), head.size());
                WaitForRelease();
                return false;
            });
        });
        server_.Get("/big-chunked/AdSettings.json", [](const auto&, httplib::Response& res) {
            // No length up front: only counting what arrives can stop it.
            res.set_chunked_content_provider("application/json", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                static const std::string chunk(64 * 1024, ' ');
                if (sent >= (10u << 20)) {
                    sink.done();
                    return true;
                }
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/redirect-good/AdSettings.json",
                    [](const auto&, httplib::Response& res) { res.set_redirect("/good/AdSettings.json"); });
        server_.Get("/redirect-file/AdSettings.json",
                    [](const auto&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server_.Get("/redirect-loop/AdSettings.json",
                    [](const auto&, httplib::Response& res) { res.set_redirect("/redirect-loop/AdSettings.json"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LocalHttpServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string Address(const std::string& folder) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + folder;
    }
    /// Lets every stalled handler finish now.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

    /// A port on 127.0.0.1 that nothing listens on (bound, then closed again).
    static int ClosedPort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        return ntohs(a.sin_port);
    }

private:
    void Serve(const std::string& folder, std::string body, const char* type = "application/json") {
        server_.Get("/" + folder + "/AdSettings.json",
                    [body = std::move(body), type](const auto&, httplib::Response& res) { res.set_content(body, type); });
    }
    void WaitForRelease() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

}  // namespace testing_support
