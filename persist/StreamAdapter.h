/*
 * Passes stream calls straight to an inner stream and holds no position, size or buffer of its
 * own, so a seek through the adapter also moves the inner stream for whoever else uses it.
 */
#pragma once

#include "persist/Stream.h"

namespace persist {

// A stream that forwards to an inner stream, which it destroys only when it owns it.
class TStreamAdapter : public TStream {
public:
    // inner must not be null: the forwarding calls use it without a check.
    TStreamAdapter(TStream* inner, bool ownsInner) : inner_(inner), ownsInner_(ownsInner) {}
    ~TStreamAdapter() override;
    // A copy would hold the same pointer and ownership flag, and an owned stream would be deleted
    // twice.
    TStreamAdapter(const TStreamAdapter&) = delete;
    TStreamAdapter& operator=(const TStreamAdapter&) = delete;

    int64_t Read(void* buffer, int64_t count) override { return inner_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override {
        return inner_->Write(buffer, count);
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        return inner_->Seek(offset, origin);
    }
    void SetSize(int64_t size) override { inner_->SetSize(size); }
    int64_t Size() const override { return inner_->Size(); }
    int64_t Position() const override { return inner_->Position(); }
    int64_t Remaining() const override { return inner_->Remaining(); }

    TStream* Inner() const { return inner_; }
    bool OwnsInner() const { return ownsInner_; }

private:
    TStream* inner_;
    bool ownsInner_;
};

}  // namespace persist
