/*
 * Reads single values through curl, one worker thread per read. A request is shared by the
 * service's list and the caller's handle: GetValueAsync creates it, the worker runs Transfer to
 * fill its result and then posts Finish, and Finish joins the worker and runs the completion on
 * the main thread. Reads that fail before a worker starts go through the same queue, so callers
 * see one order of events. Cancelling sets an atomic flag that both the transfer loop and Finish
 * look at.
 */
#include "platform/net/RealtimeDatabase.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/Debug.h"

namespace eng {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

enum class Scheme { None, File, Http, Https };

Scheme SchemeOf(const std::string& address) {
    auto starts = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    if (starts("file://")) return Scheme::File;
    if (starts("http://")) return Scheme::Http;
    if (starts("https://")) return Scheme::Https;
    return Scheme::None;
}

// Paths and keys go into a URL: spaces and other bytes outside the unreserved set are escaped.
std::string PercentEncode(std::string_view text, bool keepSlashes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: isalnum is undefined for negative values, and the two hex digits
    // are used as indexes from 0 to 15. A space (0x20) becomes %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlashes && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string data;
    bool tooLarge = false;
};

size_t WriteBody(char* p, size_t size, size_t n, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t len = size * n;
    // Counts the bytes that really arrive, whatever length the server announced, and tests before
    // appending, so the buffer never grows past the limit.
    if (body->data.size() + len > RealtimeDatabase::kMaxAnswerBytes) {
        body->tooLarge = true;
        return 0;  // anything but `len` aborts the transfer
    }
    body->data.append(p, len);
    return len;
}

}  // namespace

namespace detail {

struct DatabaseRequest {
    std::string key, url;
    Scheme scheme = Scheme::None;
    std::function<void(const DatabaseReadResult&)> done;
    // Set on the main thread while the worker's loop reads it, hence atomic.
    std::atomic<bool> cancelled{false};
    bool completed = false;  // main thread only
    CURLM* multi = nullptr;  // lives until the worker is joined: Cancel wakes it
    std::thread worker;
    DatabaseReadResult result;  // written by the worker before it hands over

    ~DatabaseRequest() {
        // The worker uses `multi` until it ends, so the join has to come before the cleanup.
        if (worker.joinable()) worker.join();
        if (multi) curl_multi_cleanup(multi);
    }
    void Cancel() {
        // The flag is set before the wake-up, so a worker roused from its poll finds it at the
        // next loop test. `multi` is null when no transfer was set up or Finish has already freed
        // it.
        cancelled = true;
        if (multi) curl_multi_wakeup(multi);
    }
    void Fault(std::string why) {
        result.faulted = true;
        result.cause = url + ": " + std::move(why);
    }
    void Transfer();
};

// Runs on the worker and leaves either a snapshot or a fault in `result`. It drives the one easy
// handle through the multi interface because a multi poll can be woken by Cancel, which a blocking
// curl_easy_perform can't.
void DatabaseRequest::Transfer() {
    CURL* easy = curl_easy_init();
    if (!easy) return Fault("the transfer could not be set up");
    Body body;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A redirect never leaves the web, and never goes from https down to http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme == Scheme::Https ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, scheme == Scheme::File ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(RealtimeDatabase::kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, RealtimeDatabase::kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, RealtimeDatabase::kTotalTimeoutMs);
    // A stuck name lookup would otherwise hold a timed-out or cancelled read (and the exit that
    // joins it) until the system resolver gives up, far past the read's time limit.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals would hit whatever thread runs
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(RealtimeDatabase::kMaxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "slingahoy");
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);  // one read per run: hold no idle connection
    curl_multi_add_handle(multi, easy);

    CURLcode code = CURLE_OK;
    bool ended = false;
    while (!ended && !cancelled) {
        int running = 0;
        if (CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK) {
            Fault(curl_multi_strerror(mc));
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                ended = true;
            }
        // With nothing running and no DONE message, `ended` stays false and the read is reported
        // below as having no result.
        if (ended || running == 0) break;
        // Wakes on socket activity, on Cancel, or to let curl check its timeouts.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }

    // The status has to be fetched while the easy handle still exists. The error text is in a
    // local array, so it can still be read after the cleanup.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);

    // The order of these tests picks the most telling cause. A multi error is already recorded; a
    // cancelled loop also leaves `ended` false, so it is tested first; and an oversized body shows
    // up in curl as a mere write error, so the size is tested before the code.
    if (result.faulted) return;
    if (cancelled) return Fault("cancelled");
    if (!ended) return Fault("the transfer ended without a result");
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Fault("answer larger than " + std::to_string(RealtimeDatabase::kMaxAnswerBytes) + " bytes");
    if (code != CURLE_OK) return Fault(error[0] ? error : curl_easy_strerror(code));
    if (scheme != Scheme::File && (status < 200 || status > 299))
        return Fault("HTTP status " + std::to_string(status));
    result.snapshot = DataSnapshot(key, std::move(body.data), url);
}

}  // namespace detail

using detail::DatabaseRequest;

DatabaseRead& DatabaseRead::operator=(DatabaseRead&& o) noexcept {
    if (this != &o) {
        // The read held until now is cancelled before it is replaced. The self-test above keeps an
        // assignment to itself from cancelling its own read.
        Cancel();
        request_ = std::move(o.request_);
    }
    return *this;
}

void DatabaseRead::Cancel() {
    if (request_) request_->Cancel();
    // This gives up the handle's share only; the service's list keeps the request alive until
    // Finish or the destructor has joined the worker.
    request_.reset();
}

bool DatabaseRead::pending() const { return request_ && !request_->completed && !request_->cancelled; }

RealtimeDatabase::RealtimeDatabase(World& world) : world_(world) { GlobalInitOnce(); }

RealtimeDatabase::~RealtimeDatabase() {
    // All reads are cancelled before the first join, so the workers wind down side by side and the
    // waits don't add up.
    for (auto& r : requests_) r->Cancel();
    for (auto& r : requests_)
        if (r->worker.joinable()) r->worker.join();
    requests_.clear();
}

RealtimeDatabase& RealtimeDatabase::DefaultInstance() { return World::Current().service<RealtimeDatabase>(); }

bool RealtimeDatabase::IsSupportedAddress(const std::string& address, std::string* why) {
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    Scheme s = SchemeOf(address);
    if (s == Scheme::None)
        return fail("database address \"" + address + "\" must begin with https://, http:// or file://");
    size_t rest = address.find("://") + 3;
    bool startsWithSlash = rest < address.size() && address[rest] == '/';
    if (s == Scheme::File && !startsWithSlash)
        return fail("database address \"" + address + "\" must name a folder (file:///path/to/folder)");
    if (s != Scheme::File && (rest >= address.size() || startsWithSlash))
        return fail("database address \"" + address + "\" names no host");
    for (unsigned char c : address)
        if (c < ' ' || c == 0x7f) return fail("database address \"" + address + "\" holds a control character");
    return true;
}

void RealtimeDatabase::SetAddress(std::string address) { address_ = std::move(address); }

std::string RealtimeDatabase::address() const {
    if (!address_.empty()) return address_;
    std::error_code ec;
    auto folder = std::filesystem::absolute(std::filesystem::path(world_.assetsRoot()) / "remote", ec);
    return "file://" + PercentEncode(folder.lexically_normal().generic_string(), true);
}

std::string RealtimeDatabase::UrlFor(const std::string& key) const {
    std::string base = address();
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A folder typed with blanks in its name still reads: the blanks are escaped for curl.
    std::string url;
    for (char c : base) url += c == ' ' ? std::string("%20") : std::string(1, c);
    return url + "/" + PercentEncode(key, false) + ".json";
}

void RealtimeDatabase::CheckDependencies(std::function<void(DependencyStatus)> done) {
    std::string why;
    DependencyStatus status = IsSupportedAddress(address(), &why) ? DependencyStatus::Available
                                                                  : DependencyStatus::UnavailableInvalid;
    if (status != DependencyStatus::Available) Debug::Log(why);
    // The status is known already but is still posted, so `done` never runs inside this call.
    world_.Post([done = std::move(done), status] { done(status); }, "remote");
}

DatabaseRead RealtimeDatabase::GetValueAsync(const std::string& key,
                                             std::function<void(const DatabaseReadResult&)> done) {
    auto r = std::make_shared<DatabaseRequest>();
    r->key = key;
    r->url = UrlFor(key);
    r->scheme = SchemeOf(r->url);
    r->done = std::move(done);
    requests_.push_back(r);
    // The queued calls carry this bare pointer; Finish looks it up in the list before it touches
    // the request.
    DatabaseRequest* raw = r.get();
    std::string why;
    if (!IsSupportedAddress(address(), &why)) {
        // Set directly and not through Fault, which would put the URL in front of a text that
        // already names the address.
        raw->result.faulted = true;
        raw->result.cause = why;
        world_.Post([this, raw] { Finish(raw); }, "remote");
        return DatabaseRead(r);
    }
    // Created before the thread starts, so both the worker and a Cancel on the main thread find
    // the pointer in place without a lock.
    raw->multi = curl_multi_init();
    if (!raw->multi) {
        raw->Fault("the transfer could not be set up");
        world_.Post([this, raw] { Finish(raw); }, "remote");
        return DatabaseRead(r);
    }
    // The worker knows only the request (kept alive by the list until it is joined) and the
    // world's queue (which outlives this service, and so the worker).
    raw->worker = std::thread([this, raw] {
        raw->Transfer();
        world_.Post([this, raw] { Finish(raw); }, "remote");
    });
    return DatabaseRead(r);
}

void RealtimeDatabase::Finish(DatabaseRequest* raw) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [raw](auto& r) { return r.get() == raw; });
    if (it == requests_.end()) return;
    // The request leaves the list before its completion runs, since that may start new reads and
    // so change the list. The local share keeps it alive even if the completion drops the handle.
    std::shared_ptr<DatabaseRequest> r = std::move(*it);
    requests_.erase(it);
    if (r->worker.joinable()) r->worker.join();  // it has handed over: this returns at once
    // Cleared as well as freed, because a handle that outlives the read may still call Cancel,
    // which wakes any `multi` that isn't null.
    if (r->multi) curl_multi_cleanup(std::exchange(r->multi, nullptr));
    // Tested on the main thread, so a Cancel that comes after the transfer ended but before this
    // point still suppresses the completion.
    if (r->cancelled || r->completed) return;
    r->completed = true;
    auto done = std::move(r->done);
    done(r->result);
}

}  // namespace eng
