#pragma once

#include "views/renderers/ZELQCellRenderer.hpp"

namespace views::renderers {

// The "Load" cell: its button, enabled on every row, raises "onLoadZELQFileRequest" carrying
// the row's record.
class LoadZELQRenderer : public ZELQCellRenderer {
public:
    void onLoadRequest(platform::runtime::Event&);
    std::string className() const override { return "LoadZELQRenderer"; }

protected:
    void initialize() override;
};

}  // namespace views::renderers
