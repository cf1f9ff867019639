// What the texts library throws: no error of its own. The texts are compiled in; only
// std::bad_alloc can leave its functions.
#pragma once
