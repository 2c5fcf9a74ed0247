#include "UnifiedDiff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
    }
    return lines;
}

enum class Op { Keep, Remove, Add };

// Where each line stands, for finding the next place of a line in a few steps.
using Places = std::unordered_map<std::string_view, std::vector<std::size_t>>;
Places PlacesOf(const std::vector<std::string_view> &lines) {
    Places places;
    for (std::size_t i = 0; i < lines.size(); ++i)
        places[lines[i]].push_back(i);
    return places;
}

// The first place of `line` at or after `from`, or npos.
std::size_t NextPlace(const Places &places, std::string_view line, std::size_t from) {
    const auto found = places.find(line);
    if (found == places.end())
        return std::string_view::npos;
    const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
    return at == found->second.end() ? std::string_view::npos : *at;
}

// A save changes lines in place and adds lines, so an edit script is found by walking both
// versions: a line changed where the next ones agree again, else lines added or removed up to
// the next place where a few lines agree. Not the shortest script in every case, but always a
// true one.
std::vector<Op> EditScript(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b) {
    const auto agree = [&](std::size_t i, std::size_t j) {
        for (int k = 0; k < 3; ++k, ++i, ++j) {
            if (i == a.size() || j == b.size())
                return i == a.size() && j == b.size();
            if (a[i] != b[j])
                return false;
        }
        return true;
    };
    const Places inA = PlacesOf(a), inB = PlacesOf(b);
    std::vector<Op> ops;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ops.push_back(Op::Keep), ++i, ++j;
            continue;
        }
        if (i < a.size() && j < b.size() && agree(i + 1, j + 1)) {
            ops.push_back(Op::Remove), ++i;
            ops.push_back(Op::Add), ++j;
            continue;
        }
        const std::size_t addsTo = i < a.size() ? NextPlace(inB, a[i], j) : b.size();
        const std::size_t removalsTo = j < b.size() ? NextPlace(inA, b[j], i) : a.size();
        const bool addsMeet = addsTo != std::string_view::npos && agree(i, addsTo);
        const bool removalsMeet = removalsTo != std::string_view::npos && agree(removalsTo, j);
        if (addsMeet && (!removalsMeet || addsTo - j <= removalsTo - i)) {
            ops.insert(ops.end(), addsTo - j, Op::Add);
            j = addsTo;
        } else if (removalsMeet) {
            ops.insert(ops.end(), removalsTo - i, Op::Remove);
            i = removalsTo;
        } else {
            if (i < a.size())
                ops.push_back(Op::Remove), ++i;
            if (j < b.size())
                ops.push_back(Op::Add), ++j;
        }
    }
    return ops;
}

std::string Range(std::size_t start, std::size_t count) {
    if (count == 1)
        return std::to_string(start + 1);
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

} // namespace

std::string UnifiedDiff(const std::string &before, const std::string &after, const std::string &beforeName,
                        const std::string &afterName) {
    if (before == after)
        return {};
    const std::vector<std::string_view> a = LinesOf(before), b = LinesOf(after);
    const std::vector<Op> ops = EditScript(a, b);
    constexpr std::size_t Context = 3;
    std::string out = "--- " + beforeName + "\n+++ " + afterName + "\n";
    std::size_t k = 0, i = 0, j = 0;
    while (k < ops.size()) {
        if (ops[k] == Op::Keep) {
            ++k, ++i, ++j;
            continue;
        }
        // A hunk: from Context lines before this change to Context lines after the last change
        // that lies within twice Context of the one before.
        const std::size_t back = std::min({Context, i, j, k});
        std::size_t end = k, ai = i, bj = j;
        std::size_t lastChange = k;
        while (end < ops.size()) {
            if (ops[end] != Op::Keep)
                lastChange = end;
            else if (end - lastChange > 2 * Context)
                break;
            ++end;
        }
        end = std::min(ops.size(), lastChange + 1 + Context);
        std::string body;
        std::size_t aCount = back, bCount = back;
        for (std::size_t n = back; n > 0; --n)
            body += " " + std::string(a[i - n]) + "\n";
        for (std::size_t n = k; n < end; ++n) {
            if (ops[n] == Op::Keep)
                body += " " + std::string(a[ai]) + "\n", ++ai, ++bj, ++aCount, ++bCount;
            else if (ops[n] == Op::Remove)
                body += "-" + std::string(a[ai]) + "\n", ++ai, ++aCount;
            else
                body += "+" + std::string(b[bj]) + "\n", ++bj, ++bCount;
        }
        out += "@@ -" + Range(i - back, aCount) + " +" + Range(j - back, bCount) + " @@\n" + body;
        k = end, i = ai, j = bj;
    }
    return out;
}
