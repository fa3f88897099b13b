// The document: it holds no data, so it reads and writes nothing.
#pragma once

#include "platform/framework.h"

class CKestrelleDoc : public CDocument {
  public:
    static constexpr const char* kRuntimeClassName = "CKestrelleDoc";
    const char* GetRuntimeClassName() const override { return kRuntimeClassName; }

    bool OnNewDocument() override;
    void Serialize(CArchive& ar) override;
};
