// Getting into the device's setting mode without a stray byte on the line. A running device
// answers the escape ("+++") and passes anything else to its server as data; one in its start-up
// window takes only "s", and only while it offers it (its prompt repeats every half second); one
// left in setting mode may ignore both and answer a harmless query. So: the escape at once, one
// "s" for each prompt seen, and the query only when neither came.
//
//     CLoginSequence login(context);
//     login.Start(characterTime);     // the port opened
//     login.OnPrompt();               // the receive side saw the start-up prompt
//     login.OnEntered(LoginWay::Escape);   // "enter setting!" came
//     login.OnDeadline();             // the step's wait (context.setDeadline) is over
//     login.OnProbeDone(answered, noise);  // the query's job ended
//
// Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

enum class LoginWay { Escape, Prompt, AlreadyIn };
enum class LoginFailure { NoAnswer, Noise };

struct LoginSequenceContext {
    std::function<void()> sendEscape{};  // "+++", its answer awaited by the receive side
    std::function<void()> sendKey{};     // one "s"
    std::function<void()> sendProbe{};   // queues the harmless query
    // OnDeadline after this long; a new deadline replaces the last. Zero: none.
    std::function<void(std::chrono::milliseconds)> setDeadline{};
    // Whether what came since the escape is noise rather than the device's console.
    std::function<bool()> noise{};
    std::function<void(LoginWay)> entered{};     // in, and which way
    std::function<void(LoginFailure)> failed{};  // the sequence gave up
};

class CLoginSequence {
public:
    enum class Phase { Off, Escape, Prompted, Probing, In, Failed };

    explicit CLoginSequence(LoginSequenceContext context) : m_ctx(std::move(context)) {}

    // The port opened: the escape now. characterTime: one character on this line.
    void Start(std::chrono::microseconds characterTime);
    // The device's start-up prompt while logged out: one "s", whatever the phase (a device
    // powered on again offers its setting mode anew).
    void OnPrompt();
    // The device entered its setting mode by this way (also after the "Login" button).
    void OnEntered(LoginWay way);
    void OnDeadline();
    // The query's job is over: answered with an "OK" line, or not; noise: its answer was noise.
    void OnProbeDone(bool answered, bool noise);
    // The port closed, or the device left its setting mode: a later login starts afresh.
    void Stop();

    Phase GetPhase() const { return m_phase; }
    // Why the last sequence gave up (phase Failed).
    LoginFailure Failure() const { return m_failure; }
    // Whether a login is still under way.
    bool Trying() const { return m_phase == Phase::Escape || m_phase == Phase::Prompted || m_phase == Phase::Probing; }

private:
    void Escape();
    void Fail(LoginFailure why);
    std::chrono::milliseconds Wire(int characters) const;

    LoginSequenceContext m_ctx;
    Phase m_phase = Phase::Off;
    std::chrono::microseconds m_characterTime{0};
    int m_escapes = 0;  // escapes sent since Start
    LoginFailure m_failure = LoginFailure::NoAnswer;
};

// One character's time on the line: start bit, data bits, parity bit, stop bits at the baud
// rate; check code as the form gives it ("8N1"). Zero for a baud rate of 0 or less.
std::chrono::microseconds CharacterTime(int baud, const std::string& checkCode);
