// DEVSIM_FAIL's injected statuses, and malformed variables falling back to the defaults.
#include "DevSimTest.h"

#include "ComPtr.h"
#include "FramePattern.h"

#include <utility>
#include <vector>

namespace {

// Fail installs rules for small frames. ExpectDefaultBehaviour checks that a device behaves
// exactly as it does with nothing set.
class ConfigurationTest : public DevSimTest {
protected:
    // The DEVSIM_FAIL rules for the objects made from now on, which deliver 4 x 4 frames.
    static void Fail(const wchar_t* rules)
    {
        // 4 x 4 gives 16-byte frames, the size ReadSmallFrame's buffer expects.
        SetVariable(L"DEVSIM_WIDTH", L"4");
        SetVariable(L"DEVSIM_HEIGHT", L"4");
        SetVariable(L"DEVSIM_FAIL", rules);
    }

    // What a device answers when no variable is set.
    void ExpectDefaultBehaviour() const
    {
        // The defaults checked are one device of CAPTURE_DEVICE_KIND with availability 1,
        // 1280-wide frames of 1310720 bytes, a start position of 1000, and three full, patterned
        // frames numbered 1000, 1001 and 1002.
        ComPtr<IDeviceEnumerator> enumerator;
        ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
        INT32 count = 0;
        ASSERT_EQ(S_OK, enumerator->GetDeviceCount(&count));
        ASSERT_EQ(1, count);
        DeviceInfo info{};
        ASSERT_EQ(S_OK, enumerator->GetDeviceInfo(0, &info));
        EXPECT_EQ(CAPTURE_DEVICE_KIND, info.kind);
        EXPECT_EQ(1, info.availability);

        ComPtr<IFrameCapture> device;
        ASSERT_EQ(S_OK, CreateFrameCapture(enumerator.Get(), device.Put()));
        const auto [formatStatus, frameSize, width, height] = QueryFrameFormat(device.Get());
        ASSERT_EQ(S_OK, formatStatus);
        ASSERT_EQ(1310720u, frameSize);
        EXPECT_EQ(1280u, width);
        UINT64 start = 0;
        UINT64 startValue2 = 0;
        ASSERT_EQ(S_OK, device->GetStartPosition(&start, &startValue2));
        EXPECT_EQ(1000u, start);

        // One full-size buffer is reused for all three reads.
        std::vector<BYTE> buffer(frameSize);
        for (UINT64 k = 0; k < 3; ++k) {
            UINT32 byteCount = 0;
            UINT64 number = 0;
            ASSERT_EQ(S_OK, device->ReadFrame(buffer.data(), frameSize, &byteCount, &number,
                nullptr, nullptr, nullptr, nullptr)) << "frame " << k;
            EXPECT_EQ(frameSize, byteCount);
            EXPECT_EQ(1000 + k, number);
            EXPECT_EQ(frameSize, FirstPatternMismatch(buffer.data(), frameSize, width, number));
        }
    }
};

// The status that rules giving 0x80070005 come back as.
constexpr HRESULT DENIED = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// Reads one frame of the device's 16-byte frames.
HRESULT ReadSmallFrame(IFrameCapture* device, UINT32* byteCount, UINT64* number)
{
    BYTE buffer[16];
    // Only the byte count and frame number are asked for. The other outputs are passed as null.
    return device->ReadFrame(buffer, 16, byteCount, number, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST_F(ConfigurationTest, FailingCreateInstanceAnswersItsStatusWithoutAnEnumerator)
{
    Fail(L"CreateInstance=0x80040154");
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
    // Any non-null value will do here, since the call must overwrite it with null.
    void* answer = this;
    // The rule's status is handed back unchanged, here as REGDB_E_CLASSNOTREG.
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
        factory->CreateInstance(nullptr, IID_IDeviceEnumerator, &answer));
    EXPECT_EQ(nullptr, answer);
}

TEST_F(ConfigurationTest, CreateInstanceAnsweringFalseMakesNoEnumerator)
{
    Fail(L"CreateInstance=1");
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
    void* answer = this;
    // A bare 1 is S_FALSE. It is a success code, yet no enumerator is made, and the unload check
    // confirms that none survives.
    EXPECT_EQ(S_FALSE, factory->CreateInstance(nullptr, IID_IDeviceEnumerator, &answer));
    EXPECT_EQ(nullptr, answer) << "a faulty server: success without an enumerator";
    factory.Reset();
    EXPECT_EQ(S_OK, m_library.CanUnloadNow()) << "an enumerator was made after all";
}

TEST_F(ConfigurationTest, ARuleWithAPositionAnswersOnlyThatCall)
{
    // @1 selects the second call. The first succeeds, the second fails, and the third succeeds
    // again.
    Fail(L"GetDeviceCount@1=0x80004005");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    INT32 count = -7;
    EXPECT_EQ(S_OK, enumerator->GetDeviceCount(&count));
    EXPECT_EQ(1, count);
    count = -7;
    EXPECT_EQ(E_FAIL, enumerator->GetDeviceCount(&count));
    EXPECT_EQ(-7, count) << "a failing call writes nothing";
    EXPECT_EQ(S_OK, enumerator->GetDeviceCount(&count));
}

TEST_F(ConfigurationTest, FailingGetDeviceInfoWritesNoRecord)
{
    Fail(L"GetDeviceInfo@0=0x80070005");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    // Preset to -7 so that a written record would show.
    DeviceInfo info{-7, -7, {}};
    EXPECT_EQ(DENIED, enumerator->GetDeviceInfo(0, &info));
    EXPECT_EQ(-7, info.kind);
}

TEST_F(ConfigurationTest, GetDeviceInfoAnsweringFalseStillFillsTheRecord)
{
    Fail(L"GetDeviceInfo=1");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    DeviceInfo info{};
    EXPECT_EQ(S_FALSE, enumerator->GetDeviceInfo(0, &info));
    EXPECT_EQ(CAPTURE_DEVICE_KIND, info.kind) << "a success status still fills the record";
    EXPECT_EQ(1, info.availability);
}

TEST_F(ConfigurationTest, FailingCreateDeviceHandsOutNoDevice)
{
    Fail(L"CreateDevice=0x80070005");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    // A non-null pointer that the call must clear.
    IUnknown* device = reinterpret_cast<IUnknown*>(this);
    EXPECT_EQ(DENIED, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, &device));
    EXPECT_EQ(nullptr, device);
}

TEST_F(ConfigurationTest, CreateDeviceAnsweringFalseStillHandsOutTheDevice)
{
    Fail(L"CreateDevice@0=1");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    ComPtr<IUnknown> device;
    EXPECT_EQ(S_FALSE, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, device.Put()));
    EXPECT_TRUE(device) << "a success status still hands out the device";
}

TEST_F(ConfigurationTest, FailingQueryInterfaceRefusesOnlyTheFrameCapture)
{
    // Only IFrameCapture is refused. The IUnknown query still succeeds.
    Fail(L"QueryInterface=0x80004002");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    ComPtr<IUnknown> device;
    ASSERT_EQ(S_OK, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, device.Put()));
    void* answer = this;
    EXPECT_EQ(E_NOINTERFACE, device->QueryInterface(IID_IFrameCapture, &answer));
    EXPECT_EQ(nullptr, answer);
    ComPtr<IUnknown> identity;
    EXPECT_EQ(S_OK, device->QueryInterface(IID_IUnknown, identity.PutVoid()));
}

TEST_F(ConfigurationTest, FailingGetFrameFormatWritesNothingAndFailsOnlyAtItsPosition)
{
    // @0 fails only the first call, which leaves the outputs at 7. The second call writes the 4 x
    // 4 format's 16 bytes.
    Fail(L"GetFrameFormat@0=0x8000FFFF");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT32 size = 7;
    UINT32 width = 7;
    UINT32 height = 7;
    EXPECT_EQ(E_UNEXPECTED, device->GetFrameFormat(&size, &width, &height));
    EXPECT_EQ(7u, size);
    EXPECT_EQ(S_OK, device->GetFrameFormat(&size, &width, &height));
    EXPECT_EQ(16u, size);
}

TEST_F(ConfigurationTest, GetFrameFormatAnsweringFalseStillWritesTheFormat)
{
    Fail(L"GetFrameFormat=1");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT32 size = 7;
    UINT32 width = 7;
    UINT32 height = 7;
    EXPECT_EQ(S_FALSE, device->GetFrameFormat(&size, &width, &height));
    EXPECT_EQ(16u, size);
}

TEST_F(ConfigurationTest, GetStartPositionAnsweringFalseWritesNothingAndOnlyAtItsPosition)
{
    // Here S_FALSE writes nothing, unlike GetFrameFormat and GetDeviceInfo, which still fill their
    // outputs on S_FALSE.
    Fail(L"GetStartPosition@0=1");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT64 start = 7;
    UINT64 startValue2 = 7;
    EXPECT_EQ(S_FALSE, device->GetStartPosition(&start, &startValue2));
    EXPECT_EQ(7u, start);
    EXPECT_EQ(S_OK, device->GetStartPosition(&start, &startValue2));
    EXPECT_EQ(1000u, start);
}

TEST_F(ConfigurationTest, AFrameWhoseReadFailsIsNotConsumedAndFailsAgain)
{
    // The third and fourth reads both fail. ReadFrame's position counts frames delivered, and
    // since the failed frame was not delivered, the rule meets it again.
    Fail(L"ReadFrame@2=0x80004005");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT32 byteCount = 7;
    UINT64 number = 7;
    EXPECT_EQ(S_OK, ReadSmallFrame(device.Get(), &byteCount, &number));
    EXPECT_EQ(S_OK, ReadSmallFrame(device.Get(), &byteCount, &number));
    byteCount = 7;
    number = 7;
    EXPECT_EQ(E_FAIL, ReadSmallFrame(device.Get(), &byteCount, &number));
    EXPECT_EQ(E_FAIL, ReadSmallFrame(device.Get(), &byteCount, &number));
    EXPECT_EQ(7u, byteCount);
    EXPECT_EQ(7u, number);
}

TEST_F(ConfigurationTest, TwoRulesApplyTogetherAndReadFrameGivenAnyStatusDeliversNoFrame)
{
    // Two rules separated by a comma and a space. Status 2 is a positive success code, yet the
    // read still delivers no frame. GetStartPosition has no position, so its first call already
    // fails.
    Fail(L"ReadFrame@0=2, GetStartPosition=0x80004005");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT32 byteCount = 7;
    UINT64 number = 7;
    EXPECT_EQ(2, ReadSmallFrame(device.Get(), &byteCount, &number));
    EXPECT_EQ(7u, byteCount) << "any status ReadFrame is given delivers no frame";
    UINT64 start = 7;
    EXPECT_EQ(E_FAIL, device->GetStartPosition(&start, &number));
}

TEST_F(ConfigurationTest, AMalformedVariableIsIgnoredAsAWhole)
{
    using Setting = std::pair<const wchar_t*, const wchar_t*>;
    // Each row must leave every default in place. The whole variable is ignored for one bad part,
    // a trailing comma, an unknown or lower-case method, a status of 0, a position on
    // CreateInstance, or a number out of range, and good rules beside it are dropped too. The
    // width and height row multiplies to 65536 x 65536 = 4294967296, one past the largest UINT32.
    const std::vector<Setting> rows[] = {
        {{L"DEVSIM_DEVICES", L"19"}},
        {{L"DEVSIM_DEVICES", L"19:"}},
        {{L"DEVSIM_DEVICES", L":1"}},
        {{L"DEVSIM_DEVICES", L"19:1,"}},
        {{L"DEVSIM_DEVICES", L"7:1,19:x"}},
        {{L"DEVSIM_DEVICES", L"7:1:1"}},
        {{L"DEVSIM_DEVICES", L"7;1"}},
        {{L"DEVSIM_DEVICES", L"0x100000000:1"}},
        {{L"DEVSIM_DEVICES", L"- 7:1"}},
        {{L"DEVSIM_WIDTH", L""}},
        {{L"DEVSIM_WIDTH", L"abc"}},
        {{L"DEVSIM_WIDTH", L"-1"}},
        {{L"DEVSIM_WIDTH", L"12px"}},
        {{L"DEVSIM_WIDTH", L"0x"}},
        {{L"DEVSIM_WIDTH", L"4294967296"}},
        {{L"DEVSIM_HEIGHT", L"1e3"}},
        {{L"DEVSIM_WIDTH", L"65536"}, {L"DEVSIM_HEIGHT", L"65536"}},
        {{L"DEVSIM_START", L"-1"}},
        {{L"DEVSIM_START", L"1000.5"}},
        {{L"DEVSIM_START", L"18446744073709551616"}},
        {{L"DEVSIM_START", L"0x1G"}},
        {{L"DEVSIM_BYTE_COUNTS", L"0"}},
        {{L"DEVSIM_BYTE_COUNTS", L"0:"}},
        {{L"DEVSIM_BYTE_COUNTS", L"0:-1"}},
        {{L"DEVSIM_BYTE_COUNTS", L"0:4294967296"}},
        {{L"DEVSIM_BYTE_COUNTS", L"0:5,x:1"}},
        {{L"DEVSIM_NOT_READY", L"0:3,1"}},
        {{L"DEVSIM_NOT_READY", L"0:3:1"}},
        {{L"DEVSIM_NOT_READY", L"0:3,a:1"}},
        {{L"DEVSIM_SKIP_AT", L""}},
        {{L"DEVSIM_SKIP_AT", L"one"}},
        {{L"DEVSIM_SKIP_AT", L"-2"}},
        {{L"DEVSIM_START_NEVER_READY", L"yes"}},
        {{L"DEVSIM_START_NEVER_READY", L"2"}},
        {{L"DEVSIM_FRAME_DELAY_MS", L"-1"}},
        {{L"DEVSIM_FRAME_DELAY_MS", L"4294967296"}},
        {{L"DEVSIM_FAIL", L"ReadFrame"}},
        {{L"DEVSIM_FAIL", L"ReadFrame="}},
        {{L"DEVSIM_FAIL", L"ReadFrame=0"}},
        {{L"DEVSIM_FAIL", L"ReadFrame=zz"}},
        {{L"DEVSIM_FAIL", L"ReadFrame=0x100000000"}},
        {{L"DEVSIM_FAIL", L"readframe@0=0x80004005"}},
        {{L"DEVSIM_FAIL", L"Nothing=0x80004005"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@x=0x80004005"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@0@1=0x80004005"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@=0x80004005"}},
        {{L"DEVSIM_FAIL", L"CreateInstance@0=0x80004005"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@0=0x80004005,"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@0=0x80004005,Bogus=1"}},
        {{L"DEVSIM_FAIL", L"ReadFrame@0=0x80004005=1"}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The row's variables are spelled out in the trace, so a failure names the setting that
        // was not ignored.
        std::wstring trace;
        for (const Setting& setting : rows[i])
            trace += std::wstring(setting.first) + L"=\"" + setting.second + L"\" ";
        SCOPED_TRACE("row " + std::to_string(i) + ": " + Narrow(trace));
        // Cleared per row, so only this row's malformed settings are in force when the defaults
        // are checked.
        ClearVariables();
        for (const Setting& setting : rows[i])
            SetVariable(setting.first, setting.second);
        ExpectDefaultBehaviour();
    }
}
