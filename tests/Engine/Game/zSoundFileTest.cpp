// The audio kit's file callbacks over the disc layer.
#include "Engine/Game/zSoundFile.h"
#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Platform/Sound/SoundControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the sound file callbacks through open, read, seek and close on a handle, with FMOD's
// memory drawn from a pool inside the fixture. The test file holds 100 bytes, each equal to its
// own offset, so the data read also tells where it came from. The pool must be handed over before
// the first open, because the handle is allocated from it.
class zSoundFileTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_EQ(FMOD_Memory_Initialize(pool_, sizeof pool_, nullptr, nullptr, nullptr, FMOD_MEMORY_SECONDARY), FMOD_OK);
        std::string bytes;
        for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i));
        Write("media/EN_US/hundred.bin", bytes);
    }
    void TearDown() override {
        // The kit's pool lies in the fixture: the harness forgets it before the fixture's memory goes.
        Host::GetHarness().Sound().Reset();
        DiscTest::TearDown();
    }
    void* Open(unsigned int* size) {
        void* handle = nullptr;
        EXPECT_EQ(zSoundFile_Open("media/EN_US/hundred.bin", 0, size, &handle, nullptr), FMOD_OK);
        return handle;
    }

    // The 32-byte alignment matters to the cases: buffer_ itself is accepted for reading, and
    // buffer_ + 4 is certain to be off the boundary.
    alignas(32) unsigned char pool_[0x10000] = {};
    alignas(32) unsigned char buffer_[160] = {};
};

TEST_F(zSoundFileTest, AHundredByteFileOpensAs128AndReadsWholeThroughItsScratchBlock) {
    unsigned int size = 0;
    void* handle = Open(&size);
    ASSERT_NE(handle, nullptr);
    // The reported size is rounded up to a multiple of 32: 100 becomes 4 * 32 = 128. The read
    // below still counts just the 100 real bytes.
    EXPECT_EQ(size, 128u);
    unsigned int read = 0;
    EXPECT_EQ(zSoundFile_Read(handle, buffer_, 128, &read, nullptr), FMOD_OK);
    EXPECT_EQ(read, 100u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(buffer_[i], i) << i;
    // At the end: nothing more.
    EXPECT_EQ(zSoundFile_Read(handle, buffer_, 32, &read, nullptr), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(zSoundFile_Close(handle, nullptr), FMOD_OK);
}

TEST_F(zSoundFileTest, AnUnalignedBufferIsRefusedButAnUnalignedPositionIsServed) {
    unsigned int size = 0;
    void* handle = Open(&size);
    // Starts at 7 so that the 0 expected after the refusal proves the count was written.
    unsigned int read = 7;
    EXPECT_EQ(zSoundFile_Read(handle, buffer_ + 4, 32, &read, nullptr), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(read, 0u);
    // 37 is 32 + 5, inside a 32-byte block, and the 40 bytes from there run to offset 76, across
    // the boundary at 64.
    EXPECT_EQ(zSoundFile_Seek(handle, 37, nullptr), FMOD_OK);
    EXPECT_EQ(zSoundFile_Read(handle, buffer_, 40, &read, nullptr), FMOD_OK);
    EXPECT_EQ(read, 40u);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(buffer_[i], 37 + i) << i;
    zSoundFile_Close(handle, nullptr);
}

TEST_F(zSoundFileTest, MissingFilesAndNullArgumentsGiveTheKitsResults) {
    unsigned int size = 0;
    void* handle = nullptr;
    EXPECT_EQ(zSoundFile_Open("media/EN_US/none.bin", 0, &size, &handle, nullptr), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(zSoundFile_Open(nullptr, 0, &size, &handle, nullptr), FMOD_ERR_INVALID_PARAM);
    unsigned int read = 0;
    EXPECT_EQ(zSoundFile_Read(nullptr, buffer_, 32, &read, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(zSoundFile_Seek(nullptr, 0, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(zSoundFile_Close(nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
}

TEST_F(zSoundFileTest, AFullPoolRefusesTheHandle) {
    // Takes blocks until the fixed pool of 0x10000 bytes has none left. They are not freed here;
    // the reset in TearDown drops the pool as a whole.
    while (FMOD::Memory::alloc(32)) {
    }
    unsigned int size = 0;
    void* handle = nullptr;
    // The file exists, so the result can come only from the lack of memory and not from the
    // lookup.
    EXPECT_EQ(zSoundFile_Open("media/EN_US/hundred.bin", 0, &size, &handle, nullptr), FMOD_ERR_MEMORY);
}

} // namespace
