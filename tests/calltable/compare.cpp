#include "compare.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

namespace calltable {

const std::vector<AllowedDifference>& AllowedDifferences() {
    // No native converts text between code pages: the texts travel as
    // modified UTF-8 in both directions on both builds, and every number is
    // carried in fixed-width fields. So the builds are to agree row for row,
    // field for field; add an entry here only with its reason.
    static const std::vector<AllowedDifference> allowed = {};
    return allowed;
}

namespace {

struct Row {
    std::string header;
    std::vector<std::string> lines;
};

std::vector<Row> Rows(const std::string& text) {
    std::vector<Row> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '[') {
            rows.push_back({line, {}});
        } else if (!line.empty()) {
            if (rows.empty()) rows.push_back({"(before the first row)", {}});
            rows.back().lines.push_back(line);
        }
    }
    return rows;
}

// "[name] TzJavaApi..." -> "name".
std::string RowName(const std::string& header) {
    const std::size_t close = header.find(']');
    return header[0] == '[' && close != std::string::npos ? header.substr(1, close - 1) : header;
}

std::pair<std::string, std::string> Split(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {line, ""};
    return {line.substr(0, eq), line.substr(eq + 1)};
}

}  // namespace

std::vector<std::string> Compare(const std::string& expected, const std::string& actual, const std::string& build) {
    std::vector<std::string> found;
    std::set<std::size_t> used;
    const auto& allowed = AllowedDifferences();
    auto allows = [&](const std::string& row, const std::string& want, const std::string& got) {
        const auto w = Split(want), g = Split(got);
        if (w.first != g.first) return false;
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            const AllowedDifference& a = allowed[i];
            if (build == a.build && row == a.row && w.first == a.line && w.second == a.expected && g.second == a.actual) {
                used.insert(i);
                return true;
            }
        }
        return false;
    };

    const std::vector<Row> want = Rows(expected), got = Rows(actual);
    std::map<std::string, const Row*> gotByHeader;
    for (const Row& r : got) gotByHeader[r.header] = &r;
    std::set<std::string> wanted;
    for (const Row& w : want) {
        wanted.insert(w.header);
        const auto it = gotByHeader.find(w.header);
        if (it == gotByHeader.end()) {
            found.push_back(w.header + ": row missing");
            continue;
        }
        const Row& g = *it->second;
        const std::string name = RowName(w.header);
        for (std::size_t i = 0; i < std::max(w.lines.size(), g.lines.size()); ++i) {
            const std::string a = i < w.lines.size() ? w.lines[i] : "(no line)";
            const std::string b = i < g.lines.size() ? g.lines[i] : "(no line)";
            if (a != b && !allows(name, a, b)) found.push_back(w.header + ": expected " + a + ", got " + b);
        }
    }
    for (const Row& g : got)
        if (!wanted.count(g.header)) found.push_back(g.header + ": row not expected");
    for (std::size_t i = 0; i < allowed.size(); ++i)
        if (allowed[i].build == build && !used.count(i))
            found.push_back(std::string("allowed difference did not occur: [") + allowed[i].row + "] " + allowed[i].line);
    return found;
}

}  // namespace calltable
