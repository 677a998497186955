// Fuzz target of the INI text (libFuzzer): any bytes are imported (decoded
// and loaded), serialized, and the serialized text is loaded again. Nothing
// may crash, and the second model must hold what the first one writes:
// the same sections in the same order with the same named lines. The one
// difference allowed is the load rule that drops an empty last section.
// Bytes taken as UTF-8 or UTF-16 are also parsed with the model keeping
// them: the bytes a Flush writes of it are taken in the same encoding (UTF-16
// without a mark may gain the mark, when the text written no longer reads as
// UTF-16 without it) and decode to the text Serialize writes.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "profiling/profiling_ini_membuff.h"

namespace {

using Lines = std::vector<std::pair<mvb::String, mvb::String>>;
using Written = std::vector<std::pair<mvb::String, Lines>>;

// The part of a model that Serialize writes.
Written WrittenPart(const mvb::ProfilingIni& ini) {
    Written out;
    for (const mvb::String& section : ini.SectionOrder()) {
        if (section.empty()) continue;
        Lines lines;
        auto order = ini.ValueOrder().find(section);
        auto values = ini.Sections().find(section);
        if (order != ini.ValueOrder().end() && values != ini.Sections().end()) {
            for (const mvb::String& name : order->second) {
                if (name.empty()) continue;
                auto raw = values->second.find(name);
                lines.emplace_back(name, raw == values->second.end() ? mvb::String() : raw->second);
            }
        }
        out.emplace_back(section, std::move(lines));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mvb::ProfilingIniMemBuff first;
    first.ImportText(data, size);
    mvb::String text = first.Serialize();

    mvb::ProfilingIniMemBuff second;
    second.WriteFileText(text);
    second.Load();

    Written expected = WrittenPart(first);
    if (!expected.empty() && expected.back().second.empty()) expected.pop_back();
    if (WrittenPart(second) != expected) std::abort();

    const mvb::IniEncoding encoding = mvb::ProfilingIni::EncodingOf(data, size);
    if (encoding != mvb::IniEncoding::Ansi) {
        mvb::IniModel model;
        model.Parse(mvb::ProfilingIni::DecodeText(data, size),
                    mvb::String(reinterpret_cast<const char*>(data), size), encoding);
        const mvb::String serialized = model.Serialize();
        const mvb::String written = mvb::ProfilingIni::ModelBytes(model, encoding);
        if (!serialized.empty()) {
            const mvb::IniEncoding back = mvb::ProfilingIni::EncodingOf(written.data(), written.size());
            const mvb::IniEncoding marked = encoding == mvb::IniEncoding::Utf16Le   ? mvb::IniEncoding::Utf16LeMark
                                            : encoding == mvb::IniEncoding::Utf16Be ? mvb::IniEncoding::Utf16BeMark
                                                                                    : encoding;
            if (back != encoding && back != marked) std::abort();
            if (mvb::ProfilingIni::DecodeText(written.data(), written.size()) != serialized) std::abort();
        }
    }
    return 0;
}
