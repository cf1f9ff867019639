#pragma once

#include <string>
#include <string_view>

namespace texts {

// The notices of the result windows when a search found nothing as typed and shows what it
// found with the diacritics folded: the query as typed goes into the first "%s", what was
// searched in its place into the second (FormatText with two arguments). Plain text, in
// Croatian, like the other notices.
inline constexpr std::u16string_view txtFoldedFulltextResult =
    u"Za “%s” nije pronađeno ništa; prikazani su rezultati za: %s. Ova lista sadrži sve objave "
    u"koje sadrže sve te pojmove (I Potraga). Otvorite objavu koju želite duplim klikom na "
    u"odgovarajući redak.";
inline constexpr std::u16string_view txtFoldedThemesResult =
    u"Za “%s” nije pronađeno ništa; prikazani su rezultati za: %s. Ova lista sadrži teme koje "
    u"sadrže sve te pojmove (I Potraga). Kliknite na knjigu kako biste mogli pročitati listu "
    u"primljenih objava. Kako biste otvorili određenu objavu, potrebno je da kliknete na "
    u"odgovarajući redak.";

}  // namespace texts
