// An HTTPS server on 127.0.0.1 for tests: a fresh self-signed certificate,
// one canned status per answer, and a record of every request it read, e.g.
//   LocalHttpsRelay relay(500);
//   post(..., "https://127.0.0.1:" + std::to_string(relay.port()) + "/log", relay.certificate_pem());
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

// Filled by answer: head is everything before the first blank line, and body is every byte read
// after it, which is at least the Content-Length the head names and can be more if the client sent
// extra bytes in the same read.
struct ReceivedRequest {
    std::string head;  // request line and headers, up to the blank line
    std::string body;
};

// Serves one connection at a time on its own thread from construction until destruction, and keeps
// each fully read request in arrival order.
class LocalHttpsRelay {
public:
    // The certificate must exist before the context loads it. Binding with a zero port lets the
    // kernel choose a free one, which getsockname reads back. The thread starts last, so serve
    // only sees members that are already set.
    explicit LocalHttpsRelay(int status) : status_(status) {
        make_certificate();
        context_.reset(SSL_CTX_new(TLS_server_method()));
        if (!context_ || SSL_CTX_use_certificate(context_.get(), certificate_.get()) != 1 ||
            SSL_CTX_use_PrivateKey(context_.get(), key_.get()) != 1) {
            throw std::runtime_error("cannot set up the relay's TLS context");
        }
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        server_ = std::thread([this] { serve(); });
    }

    // While idle, serve notices stopping_ within one 20 ms poll, but a connection still being read
    // can hold the join for up to the 5 s receive timeout. The listener is closed only after the
    // join, so the thread never polls a closed descriptor.
    ~LocalHttpsRelay() {
        stopping_ = true;
        server_.join();
        close(listener_);
    }

    LocalHttpsRelay(const LocalHttpsRelay&) = delete;
    LocalHttpsRelay& operator=(const LocalHttpsRelay&) = delete;

    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_) + "/log"; }
    const std::string& certificate_pem() const { return certificate_pem_; }

    // Returns a copy taken under the lock, so callers get a snapshot while the server thread may
    // still append.
    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    template <class T, void (*Free)(T*)>
    struct Deleter {
        void operator()(T* pointer) const { Free(pointer); }
    };
    using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
    using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
    using Context = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>>;
    using Connection = std::unique_ptr<SSL, Deleter<SSL, SSL_free>>;

    // The certificate is both subject and issuer of the extension because it signs itself; a
    // failed conversion or add throws.
    void add_extension(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_.get(), certificate_.get(), nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (extension == nullptr || X509_add_ext(certificate_.get(), extension, -1) != 1) {
            throw std::runtime_error("cannot add a certificate extension");
        }
        X509_EXTENSION_free(extension);
    }

    void make_certificate() {
        key_.reset(EVP_EC_gen("P-256"));
        certificate_.reset(X509_new());
        if (!key_ || !certificate_) throw std::runtime_error("cannot make the relay's key");
        X509* certificate = certificate_.get();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key_.get());
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        add_extension(NID_basic_constraints, "critical,CA:TRUE");
        add_extension(NID_subject_alt_name, "IP:127.0.0.1");
        if (X509_sign(certificate, key_.get(), EVP_sha256()) == 0) {
            throw std::runtime_error("cannot sign the relay's certificate");
        }
        // The PEM text goes into a memory buffer and is copied out, so certificate_pem_ owns its
        // bytes after the buffer is freed.
        std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> pem(BIO_new(BIO_s_mem()));
        PEM_write_bio_X509(pem.get(), certificate);
        char* data = nullptr;
        long size = BIO_get_mem_data(pem.get(), &data);
        certificate_pem_.assign(data, static_cast<std::size_t>(size));
    }

    void serve() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            int socket_fd = accept(listener_, nullptr, nullptr);
            if (socket_fd < 0) continue;
            // A stalled client makes SSL_read fail after 5 s instead of blocking the thread and
            // the destructor's join.
            timeval limit{5, 0};
            setsockopt(socket_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            answer(socket_fd);
            close(socket_fd);
        }
    }

    void answer(int socket_fd) {
        Connection connection(SSL_new(context_.get()));
        SSL_set_fd(connection.get(), socket_fd);
        // A failed handshake, such as a client rejecting the certificate, returns before anything
        // is recorded.
        if (SSL_accept(connection.get()) != 1) return;
        std::string received;
        std::size_t head_end;
        while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
            if (!read_some(connection.get(), received)) return;
        }
        // The 4 skips the CRLFCRLF itself; bytes that arrived together with the head start the
        // body.
        ReceivedRequest request{received.substr(0, head_end), received.substr(head_end + 4)};
        std::size_t length = content_length(request.head);
        while (request.body.size() < length) {
            if (!read_some(connection.get(), request.body)) return;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::string response =
            "HTTP/1.1 " + std::to_string(status_) + " Canned\r\ncontent-length: 5\r\nconnection: close\r\n\r\nhello";
        SSL_write(connection.get(), response.data(), static_cast<int>(response.size()));
        SSL_shutdown(connection.get());
    }

    // Appends one read of up to 4096 bytes; returns false on end of stream, on error or on receive
    // timeout.
    static bool read_some(SSL* connection, std::string& into) {
        char buffer[4096];
        int count = SSL_read(connection, buffer, sizeof buffer);
        if (count <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    // Lowercases a copy, so any header spelling matches. The leading CRLF keeps the request line
    // from matching, and 17 is the pattern's length. For example, "...\r\nContent-Length: 67"
    // yields 67 because stoul skips the space. A head without the header means an empty body.
    static std::size_t content_length(std::string head) {
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::size_t at = head.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    int status_;
    Key key_;
    Certificate certificate_;
    std::string certificate_pem_;
    Context context_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread server_;
    // Mutable so that the const requests() can lock it; it guards requests_.
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};

}  // namespace corvane::testing
