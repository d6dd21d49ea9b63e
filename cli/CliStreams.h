// File arguments that are no regular files: "-" (standard input for a file to read, standard
// output for a file to write), /dev/stdin and /dev/stdout, a pipe or FIFO (`<(...)`, `>(...)`),
// a character device. The frame reads and writes regular files only, so such a stream goes
// through a file of the run's own private folder:
//
//     std::string error;
//     const std::optional<std::string> path = streams.ForReading(argument, error);  // the frame reads *path
//     ...
//     if (const auto target = streams.WriteTarget(argument)) { frame saves into *target; streams.Deliver(...) }
//
// The folder goes with the object.
#pragma once

#include <optional>
#include <string>

class CCliStreams {
public:
    CCliStreams() = default;
    ~CCliStreams();
    CCliStreams(const CCliStreams&) = delete;
    CCliStreams& operator=(const CCliStreams&) = delete;

    // The name a message uses: "standard input" or "standard output" for "-".
    static std::string Shown(const std::string& argument, bool forWriting = false);

    // The path the frame should read for the argument: the argument itself unless it names a
    // stream, else a private file holding what the stream gave (at most kStreamLimit bytes).
    // nullopt with the reason when the stream could not be read (or "-" came twice).
    std::optional<std::string> ForReading(const std::string& argument, std::string& error);

    // For an argument that names a stream to write: the private file the frame should write
    // instead; nullopt for any other argument (the frame writes it itself) or when no private
    // file could be made (then `error` says why).
    std::optional<std::string> WriteTarget(const std::string& argument, std::string& error);
    // Copies the private file into the stream the argument names; false with the reason.
    bool Deliver(const std::string& argument, const std::string& privatePath, std::string& error);

    // What a stream to read gives at most: far more than a configuration.
    static constexpr std::size_t kStreamLimit = 1 << 20;

private:
    std::optional<std::string> PrivateFile(const std::string& name, std::string& error);

    std::string m_folder;
    int m_reads = 0;  // streams read so far, each into a file of its own
    bool m_stdinTaken = false;
};
