// The native records the runtime reads and writes (little-endian, natural
// alignment): the runtime's interface, beside the binding that calls it, in
// one place for both sides: the Java bridge fills and reads them, and the
// simulated runtime answers in them. No JNI here.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Shared by several families

struct TZBSERIAL {
    std::uint32_t ulSerial;
    std::uint16_t usMask;
    std::uint16_t usReserved;
};
static_assert(sizeof(TZBSERIAL) == 8, "TZBSERIAL is 8 bytes");
static_assert(offsetof(TZBSERIAL, ulSerial) == 0 && offsetof(TZBSERIAL, usMask) == 4 &&
                  offsetof(TZBSERIAL, usReserved) == 6,
              "TZBSERIAL layout");

struct TZBBOXENTRY {
    std::uint32_t flCtrl;
    std::uint32_t ulFirmCode;
    std::uint32_t ulUserCode;
    std::uint32_t ulData1;
    std::uint32_t ulData2;
};
static_assert(sizeof(TZBBOXENTRY) == 20, "TZBBOXENTRY is 20 bytes");
static_assert(offsetof(TZBBOXENTRY, flCtrl) == 0 && offsetof(TZBBOXENTRY, ulFirmCode) == 4 &&
                  offsetof(TZBBOXENTRY, ulUserCode) == 8 && offsetof(TZBBOXENTRY, ulData1) == 12 &&
                  offsetof(TZBBOXENTRY, ulData2) == 16,
              "TZBBOXENTRY layout");

struct TZBOPENENTRY {
    std::uint32_t flCtrl;
    std::uint32_t htzbsys;
    std::int32_t lPort;
    std::uint32_t reserved1;  // zero
    const char* pszPort;      // zero-terminated text, null when absent
    TZBSERIAL tzbsr;
    std::uint16_t usVersion;
    std::uint16_t usEntry;
    std::uint32_t ulFirmCode;
    std::uint32_t ulUserCode;
    std::uint32_t reserved2;  // zero
};
static_assert(sizeof(TZBOPENENTRY) == 48, "TZBOPENENTRY is 48 bytes");
static_assert(offsetof(TZBOPENENTRY, flCtrl) == 0 && offsetof(TZBOPENENTRY, htzbsys) == 4 &&
                  offsetof(TZBOPENENTRY, lPort) == 8 && offsetof(TZBOPENENTRY, pszPort) == 16 &&
                  offsetof(TZBOPENENTRY, tzbsr) == 24 && offsetof(TZBOPENENTRY, usVersion) == 32 &&
                  offsetof(TZBOPENENTRY, usEntry) == 34 && offsetof(TZBOPENENTRY, ulFirmCode) == 36 &&
                  offsetof(TZBOPENENTRY, ulUserCode) == 40 && offsetof(TZBOPENENTRY, reserved2) == 44,
              "TZBOPENENTRY layout");


// ---------------------------------------------------------------------------
// Ports and servers

constexpr std::size_t kTzbMaxBoxes = 10;  // serial records in a box list

struct TZBBOXLIST {
    std::uint32_t flCtrl;
    std::uint16_t cBox;
    std::uint16_t usReserved;
    TZBSERIAL atzbsr[kTzbMaxBoxes];
};
static_assert(sizeof(TZBBOXLIST) == 88, "TZBBOXLIST is 88 bytes");
static_assert(offsetof(TZBBOXLIST, cBox) == 4 && offsetof(TZBBOXLIST, usReserved) == 6 &&
                  offsetof(TZBBOXLIST, atzbsr) == 8,
              "TZBBOXLIST layout");

struct TZBPORTNAME {
    std::uint32_t flCtrl;
    std::uint32_t lPort;
    const char* pszPort;  // owned by the runtime
    std::uint8_t rest[32];
};
static_assert(sizeof(TZBPORTNAME) == 48 && offsetof(TZBPORTNAME, lPort) == 4 &&
                  offsetof(TZBPORTNAME, pszPort) == 8,
              "TZBPORTNAME layout");

struct TZBPORT {
    std::uint32_t ulAddress;
    std::uint8_t rest[12];
};
static_assert(sizeof(TZBPORT) == 16, "TZBPORT is 16 bytes");

// ---------------------------------------------------------------------------
// Boxes and entries

constexpr std::size_t kTzbMaxEntries = 10;  // entry records in an entry table

struct TZBBOXCONFIG {
    std::uint32_t flCtrl;
    std::uint16_t usVersion;
    std::uint16_t usReserved;
    std::uint32_t ulProgramCount;
    std::uint32_t ulConfig;
    std::uint16_t usExtMemSize;
    std::uint16_t usAsicBuild;
};
static_assert(sizeof(TZBBOXCONFIG) == 20 && offsetof(TZBBOXCONFIG, ulProgramCount) == 8 &&
                  offsetof(TZBBOXCONFIG, ulConfig) == 12 && offsetof(TZBBOXCONFIG, usExtMemSize) == 16 &&
                  offsetof(TZBBOXCONFIG, usAsicBuild) == 18,
              "TZBBOXCONFIG layout");

struct TZBBOXDATA {
    std::uint32_t flCtrl;
    std::uint16_t usVersion;
    std::uint16_t cEntry;
    TZBBOXENTRY atzbbxe[kTzbMaxEntries];
};
static_assert(sizeof(TZBBOXDATA) == 208 && offsetof(TZBBOXDATA, cEntry) == 6 && offsetof(TZBBOXDATA, atzbbxe) == 8,
              "TZBBOXDATA layout");

struct TZBEXTMEM {
    std::uint16_t fsCtrl;
    std::uint16_t iPage;
    std::uint8_t abSignature[8];
    std::uint8_t abData[32];
};
static_assert(sizeof(TZBEXTMEM) == 44 && offsetof(TZBEXTMEM, abSignature) == 4 && offsetof(TZBEXTMEM, abData) == 12,
              "TZBEXTMEM layout");

// ---------------------------------------------------------------------------
// System, information and status

struct TZBVERSION {
    std::uint16_t usVersion;
    std::uint16_t usSubVersion;
    std::uint16_t usBuild;
    std::uint16_t usCount;
    std::uint16_t usYear;
    std::uint8_t bMonth;
    std::uint8_t bDay;
    std::uint32_t ulReserved1;
};
static_assert(sizeof(TZBVERSION) == 16 && offsetof(TZBVERSION, usYear) == 8 && offsetof(TZBVERSION, bMonth) == 10 &&
                  offsetof(TZBVERSION, bDay) == 11 && offsetof(TZBVERSION, ulReserved1) == 12,
              "TZBVERSION layout");

struct TZBSTATUS {
    std::uint16_t usFlags;
    std::uint16_t usDrvInt;
};
static_assert(sizeof(TZBSTATUS) == 4, "TZBSTATUS is 4 bytes");

struct TZBSYSTEM {
    std::uint32_t flCtrl;
    std::uint32_t reserved;
    const char* pszServerName;  // owned by the runtime
    std::uint16_t idNetUser;
    std::uint16_t cMaxUser;
    std::uint16_t cFreeUser;
    std::uint16_t cbMaxData;
    std::uint16_t cRefreshError;
    std::uint16_t usReserved1;
    std::uint8_t rest[36];
};
static_assert(sizeof(TZBSYSTEM) == 64 && offsetof(TZBSYSTEM, pszServerName) == 8 &&
                  offsetof(TZBSYSTEM, idNetUser) == 16 && offsetof(TZBSYSTEM, usReserved1) == 26,
              "TZBSYSTEM layout");

// ---------------------------------------------------------------------------
// Network monitoring: the fixed parts of the result buffers (texts and
// further records follow them inside the buffer)

struct TzmServerHead {
    std::uint32_t ulCtrl;
    std::uint32_t nameOffset;         // from the buffer start
    std::uint32_t descriptionOffset;  // from the buffer start
    std::uint16_t address[8];
    std::uint32_t idUpdate;
    std::uint16_t cAvailCluster;
    std::uint16_t cUsedCluster;
};
static_assert(sizeof(TzmServerHead) == 36 && offsetof(TzmServerHead, address) == 12 &&
                  offsetof(TzmServerHead, idUpdate) == 28 && offsetof(TzmServerHead, cAvailCluster) == 32 &&
                  offsetof(TzmServerHead, cUsedCluster) == 34,
              "server result layout");

struct TzmClusterMapHead {
    std::uint32_t ulCtrl;
    std::uint32_t idUpdate;
    std::uint8_t abMap[4];
};
static_assert(sizeof(TzmClusterMapHead) == 12, "cluster map layout");

struct TzmClusterListHead {
    std::uint32_t ulCtrl;
    std::uint32_t idUpdate;
    std::uint16_t cEntry;
    std::uint16_t cSubsequent;
};
static_assert(sizeof(TzmClusterListHead) == 12, "cluster list header layout");

struct TzmCluster {
    std::uint32_t ulCtrl;
    std::uint32_t nameOffset;  // from the record's start
    std::uint32_t ulFirmCode;
    std::uint32_t ulUserCode;
    std::uint16_t idCluster;
    std::uint16_t cMaxUser;
    std::uint16_t cFreeUser;
    std::uint16_t cFreeUserTzNet;
};
static_assert(sizeof(TzmCluster) == 24 && offsetof(TzmCluster, idCluster) == 16 &&
                  offsetof(TzmCluster, cFreeUserTzNet) == 22,
              "cluster record layout");

struct TzmUserListHead {
    std::uint32_t ulCtrl;
    std::uint32_t idUpdate;
};
