#pragma once
// The outcome of an operation that can fail: its result, or a failure with a code and the
// message the user is shown. Core operations return it and never show anything; the windows
// show a failure in one place (ShowError in controls/DialogService.h).

#include "text/cp932.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace bw {

/// Why an operation failed.
struct Failure {
    int code = 0;        ///< errno of the system call that failed, or 0 when there was none
    std::string message; ///< the user's message (CP932)
    /// The file the message names, if any: CP932 cannot hold every name, so the windows show
    /// this one in its place, as the file system names it.
    std::filesystem::path path = {};
    bool operator==(const Failure&) const = default;
};

/// A failure's message around the file it names: the CP932 text before and after the name as
/// the message helpers put it (Utf8ToCp932Lenient: "?" for what CP932 has no code for). Who
/// shows the message puts failure.path in between, as the file system names it. nullopt when
/// the failure names no file or its message does not hold the name.
struct AroundPath {
    std::string_view before, after;
};
inline std::optional<AroundPath> MessageAroundPath(const Failure& failure) {
    if (failure.path.empty()) return std::nullopt;
    const std::string inMessage = Utf8ToCp932Lenient(failure.path.string());
    const std::string_view message = failure.message;
    const std::size_t at = message.find(inMessage);
    if (at == std::string_view::npos) return std::nullopt;
    return AroundPath{message.substr(0, at), message.substr(at + inMessage.size())};
}

/// Stops the program: an outcome was asked for the side it does not hold (the result of a
/// failure, or the failure of a success). That is a mistake in the caller, which must look at
/// ok() first; an exception would carry it to code that takes it for a failure it can report.
[[noreturn]] inline void OutcomeMisread(const char* asked) {
    std::fprintf(stderr, "Outcome::%s asked of the wrong side\n", asked);
    std::abort();
}

/// The result of an operation that has none but success.
struct Done {
    bool operator==(const Done&) const = default;
};

/// A T, or the Failure that prevented it. An operation whose failure tells more than its
/// message (what it found before it stopped) fails with a type derived from Failure.
template <typename T = Done, typename E = Failure> class [[nodiscard]] Outcome {
    static_assert(std::is_base_of_v<Failure, E>);

  public:
    Outcome() requires std::is_default_constructible_v<T> : state_(T{}) {}
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Outcome(E failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The result; only when ok() (else the program stops, see OutcomeMisread).
    T& value() {
        if (!ok()) OutcomeMisread("value()");
        return *std::get_if<0>(&state_);
    }
    const T& value() const {
        if (!ok()) OutcomeMisread("value()");
        return *std::get_if<0>(&state_);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// The failure; only when !ok() (else the program stops, see OutcomeMisread).
    const E& failure() const {
        if (ok()) OutcomeMisread("failure()");
        return *std::get_if<1>(&state_);
    }
    /// The user's message of a failure; empty when ok().
    const std::string& message() const {
        static const std::string none;
        return ok() ? none : failure().message;
    }

  private:
    std::variant<T, E> state_;
};

} // namespace bw
