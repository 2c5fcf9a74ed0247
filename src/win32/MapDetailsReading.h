#pragma once
// The texts of every installed map of a list, read on a worker thread of their own, those nearest
// to what the list shows first, and kept between runs in a cache file in the user's local
// application data folder. The worker owns everything it reads; it posts a message to the window
// when it has found texts, and the window takes them on its own thread. A result of an earlier
// reading is never handed out: every reading has its own generation number.
#include "MapDetailsCache.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct MapTextsFound {
    // The map's place in the list of names the reading was started with.
    std::size_t index = 0;
    CachedMap texts;
};

class MapDetailsReading {
  public:
    // `message` is posted to `window` with the reading's generation as wParam, and 0 as lParam
    // but in the last message of a reading that handed out every map, which has 1.
    MapDetailsReading(HWND window, UINT message) : window_(window), message_(message) {}
    ~MapDetailsReading() { Stop(); }
    MapDetailsReading(const MapDetailsReading &) = delete;
    MapDetailsReading &operator=(const MapDetailsReading &) = delete;

    // Stops any earlier reading, then reads the maps `names` in `mapsFolder`, from `nearest`
    // outwards; returns the generation its messages carry. The names must not change: the
    // reading keeps them until it ends.
    using Names = std::shared_ptr<const std::vector<std::string>>;
    WPARAM Start(const std::string &mapsFolder, Names names, std::size_t nearest);
    // Tells the worker to stop and returns at once, never waiting for it: one held by a read that
    // blocks (a share that stalls) ends alone once the read returns. What it found and did not
    // hand out is dropped.
    void Stop();
    // The reading goes on from the map nearest to this one.
    void SetNearest(std::size_t index);
    // The texts found since the last call, for the message of the reading `generation`; none
    // for a message of an earlier reading.
    std::vector<MapTextsFound> Take(WPARAM generation);
    // Whether a message of `generation` is one of the last reading started: a stopped reading
    // may post after it, and the last one posts only once until its texts are taken.
    bool Current(WPARAM generation) const;
    // Whether the last reading's worker has not yet ended, stopped or not.
    bool Running() const;

  private:
    // What one reading's worker shares with the window: it lives as long as either needs it.
    struct Work;
    static void Read(const std::shared_ptr<Work> &work, const std::string &mapsFolder, const Names &names);

    HWND window_;
    UINT message_;
    WPARAM generation_ = 0;
    std::shared_ptr<Work> work_;
};

// Where the cache lives: "Varnock\MapDetails.cache" in the user's local application data folder;
// empty when the system names no such folder.
std::string MapDetailsCachePath();
// The cache file's entries of the maps in `folder` (ending in a backslash), the others counted
// only; an empty cache of that folder when the file is missing, damaged or not one.
MapDetailsCache ReadMapDetailsCache(const std::string &path, const std::string &folder);
// Drops the entries of maps that are gone, writes a new file beside it under a pending name of
// its own, "<path>.varnock-pending-<process>-<n>" for n from 1 to 100, with the cache's entries
// and the other folders' entries of the file at `path`, then puts it in the old one's place, so
// that a reader never sees half a file; false when that failed, leaving the old file as it was.
bool WriteMapDetailsCache(const std::string &path, MapDetailsCache &cache);
