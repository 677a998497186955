// The key servers of the network: [Server <name>], its address, clusters
// and the users they serve.
#include "sim/key_file/reader.h"

namespace tzsim::reader {

namespace {

void ReadAddress(const Section& s, std::uint16_t (&words)[8]) {
    const std::string text = s.Text("Address");
    const auto dotted = Split(text, '.');
    if (dotted.size() == 4) {
        words[5] = 0xFFFF;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = s.Number("Address", dotted[i], 255);
            words[6 + i / 2] = static_cast<std::uint16_t>(words[6 + i / 2] | byte << (i % 2 == 0 ? 8 : 0));
        }
        return;
    }
    const auto groups = Split(text, ':');
    if (groups.size() != 8)
        s.Fail("Address", "expected a.b.c.d or eight hexadecimal groups w:w:w:w:w:w:w:w, not " + Shown(text));
    for (int i = 0; i < 8; ++i) {
        if (groups[i].empty() || groups[i].size() > 4)
            s.Fail("Address", "expected hexadecimal groups of 1 to 4 digits, not " + Shown(text));
        words[i] = static_cast<std::uint16_t>(s.Number("Address", "0x" + groups[i], kMax16));
    }
}

}  // namespace

void ReadServer(const Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Address", "Description", "Update"}, {"Cluster", "Users"});
    KeyServer server;
    server.name = name;
    server.description = s.Checked("Description", s.Text("Description"), kMaxText);
    server.update = s.U32("Update");
    if (s.Has("Address")) ReadAddress(s, server.address);
    const auto clusters = s.Numbered("Cluster", 1, kMaxClusters, "clusters");
    for (const Value* value : clusters) {
        const auto parts = Split(value->text, ',');
        if (parts.size() != 4)
            s.Fail(value->name, "expected name, firm code, user code, maximum users, not " + Shown(value->text));
        KeyCluster cluster;
        cluster.name = s.Checked(value->name, parts[0], kMaxClusterName, "a cluster name");
        cluster.id = static_cast<std::uint16_t>(server.clusters.size() + 1);
        cluster.firmCode = s.Number(value->name, parts[1], kMax32);
        cluster.userCode = s.Number(value->name, parts[2], kMax32);
        cluster.maxUsers = static_cast<std::uint16_t>(s.Number(value->name, parts[3], kMax16));
        for (const KeyCluster& other : server.clusters)
            if (other.firmCode == cluster.firmCode && other.userCode == cluster.userCode)
                s.Fail(value->name, "firm code " + std::to_string(cluster.firmCode) + " and user code " +
                                        std::to_string(cluster.userCode) + " are Cluster" + std::to_string(other.id) +
                                        "'s already; expected another pair");
        server.clusters.push_back(cluster);
    }
    for (const Value& value : s.Values()) {
        const long n = Section::NumberAfter(value.key, "Users");
        if (n < 0) continue;
        if (n < 1 || static_cast<std::size_t>(n) > server.clusters.size())
            s.Fail(value.name, "expected a Cluster" + std::to_string(n) + " value for these users");
        KeyCluster& cluster = server.clusters[static_cast<std::size_t>(n) - 1];
        for (const std::string& user : Split(value.text, ','))
            if (!user.empty()) cluster.users.push_back(s.Checked(value.name, user, kMaxUserName, "a user name"));
        if (cluster.users.size() > cluster.maxUsers)
            s.Fail(value.name, "expected at most the cluster's maximum of " + std::to_string(cluster.maxUsers) +
                                   " users");
    }
    keys.servers.push_back(std::move(server));
}


}  // namespace tzsim::reader
