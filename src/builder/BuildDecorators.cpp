#include "builder/BuildDecorators.h"

ColorBuildDecorator::ColorBuildDecorator(std::shared_ptr<IColorBuild> wrapped)
    : _wrapped(std::move(wrapped)),
      _committed(_wrapped->selected()) {}

TextureBuildDecorator::TextureBuildDecorator(std::shared_ptr<ITextureBuild> wrapped)
    : _wrapped(std::move(wrapped)),
      _committed(_wrapped->Selected()) {}
