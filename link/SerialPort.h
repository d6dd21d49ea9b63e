// The serial line to the device: a termios port with one reader thread that hands every
// received block to the owner window, synchronously, as UM_COMM_RXDATA (bytes, count).
#pragma once

#include "link/SerialLink.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Line events the caller asks the reader to wait for. The reader wakes for received bytes
// whatever the mask; it is kept for the caller's sake.
constexpr unsigned EV_RXCHAR = 0x0001;
constexpr unsigned EV_CTS = 0x0008;

class CSerialPort : public ISerialLink {
public:
    // Shows an error box (text, caption). Called on the thread that hit the error; the
    // application's shower takes it to the main thread.
    using BoxShower = std::function<void(const std::string& text, const std::string& caption)>;

    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device that the port list gives for this number (see link/PortList.h).
    // False, with errno set, when there is no such device or it cannot be opened (absent, no
    // rights, in use: locked, in exclusive mode or named by a live UUCP lock file); nothing is
    // shown then. A failing setting step shows its error box and the port still
    // counts as open, with the settings it had.
    bool Open(IMessageTarget* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
              unsigned eventMask);
    // The same on a device path; portNumber only appears in error boxes.
    bool OpenPath(IMessageTarget* owner, const std::string& path, int baud, char parity, int dataBits, int stopBits,
                  unsigned eventMask, int portNumber = 0);
    // Starts the reader; true when one runs (an existing reader is kept).
    bool StartReader();
    // Writes all bytes, one writer after the other. 0 when closed, on line errors seen before
    // the write (the waiting input is dropped then) or on failure; fewer than count when the
    // line did not take them within 1000 ms per byte plus 1000 ms.
    int Write(const char* data, int count) override;
    // Never waits for a reader that is handing a block over: safe from the owner's handler.
    void Close();
    // Closes and waits until every reader this port started has ended, also one that is
    // handing a block over and readers an earlier Close left to finish on their own. Only when
    // no hand-over can block on the calling thread (the owner window is gone or its loop has
    // ended): the owner may then be destroyed at once.
    void CloseAndWaitForReader();
    bool IsOpen() const override;

    void SetBoxShower(BoxShower shower);
    // How StartReader starts its thread; tests put in one that fails.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
    void SetThreadStarter(ThreadStarter starter);
    // Called once, from the reader thread, when the open device goes away (adapter pulled,
    // far end of a pseudo-terminal closed). The reader ends after it; the port stays "open"
    // until Close. Not called for a port being closed.
    void SetDeviceLostHandler(std::function<void()> onDeviceLost);

    // "WARNING:  <operation> Failed with the following error: \n<system text>\nPort: <n>\n",
    // caption "Application Error", system text of `error` (errno).
    void ReportCommError(const char* operation, int error);
    void ReportCommError(const char* operation);

    const std::string& SettingsText() const { return m_settingsText; }
    int PortNumber() const { return m_portNumber; }
    unsigned EventMask() const { return m_eventMask; }

    struct State;  // shared with the reader thread, which may outlive Close

private:
    struct LeftReader {
        std::thread thread;
        std::shared_ptr<State> state;
    };
    void CloseImpl(bool waitForReader);
    // Joins the readers an earlier Close left behind: all of them, or those that have ended.
    void JoinLeftReaders(bool all);
    mutable std::mutex m_lock;  // m_state, m_reader, m_open, m_leftReaders, m_threadStarter
    std::mutex m_writeLock;     // serialises writers
    std::shared_ptr<State> m_state;
    std::thread m_reader;
    std::vector<LeftReader> m_leftReaders;
    ThreadStarter m_threadStarter;
    bool m_open = false;

    IMessageTarget* m_owner = nullptr;
    int m_portNumber = 0;
    unsigned m_eventMask = 0;
    std::string m_settingsText;
    BoxShower m_boxShower;
    std::function<void()> m_onDeviceLost;
};
