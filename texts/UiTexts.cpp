/*
 * Builds the table of Croatian interface texts in one go and keeps it for the life of the process.
 * Texts() triggers the build on its first call; MakeTexts assigns the fixed sentences and has
 * DiscAlteredText assemble the one text that depends on the edition. Texts with "%s" are stored
 * unfilled and go through FormatText when an argument is known.
 */
#include "texts/UiTexts.h"

#include "texts/Edition.h"

namespace texts {
namespace {

// The order matters: WithLineBreaks shortens a break to one LF only when the LF comes first.
constexpr std::u16string_view kLineBreak = u"\n\r";

// The damaged-disc text: the program's own sentences around the edition's names and address.
std::u16string DiscAlteredText() {
    const EditionTexts& edition = Edition();
    // Each element is one line and an empty element a blank one. The two empty elements at the
    // front make the text start with two line breaks before the name.
    const std::u16string lines[] = {
        u"",
        u"",
        std::u16string(edition.rightsHolderName),
        std::u16string(edition.rightsHolderStreet),
        std::u16string(edition.rightsHolderTown),
        std::u16string(edition.rightsHolderCountry),
        u"",
        std::u16string(edition.noAlteredRevelationsSentence) +
            u" Molimo vas kliknite “Formular za narudžbu” na donjem rubu prozora, kako biste "
            u"naručili novi, besplatni CD. Oprostite zbog poteškoća.",
        u"",
        std::u16string(edition.publishingCircle) + u",",
        u"  " + std::u16string(edition.firstSignatory) + u" i " +
            std::u16string(edition.secondSignatory),
    };
    std::u16string text;
    for (const auto& line : lines) {
        // The break goes before every line but the first, so none trails at the end. The test
        // compares addresses because the first line is empty: asking whether text is still empty
        // would also skip the break before the second line.
        if (&line != &lines[0]) {
            text += kLineBreak;
        }
        text += line;
    }
    return text;
}

// A field that gets no value here stays an empty string, so a new member of UiTexts needs its
// assignment in this function.
UiTexts MakeTexts() {
    UiTexts t;
    t.txtRevelationNotFound =
        u"Objava broj %s ne postoji ili je zagubljena. Molimo izaberite neku drugu objavu.";
    t.txtSearchResultCaption = u"Rezultat potrage";
    t.txtClose = u"Zatvoriti";
    t.txtOpen = u"Otvoriti";
    t.txtPrint = u"Printati";
    t.txtQueryUnusable =
        u"Vaši pojmovi za traženje nisu mogli biti iskorišteni \n\r"
        u"za potragu. Sadrže riječi koje se pojavljuju u \n\r"
        u"previše objava. Time je rezultat potrage neupotrebljiv.";
    t.txtLoadError =
        u"Došlo je do greške prilikom učitavanja sa CD-a. \n\r"
        u"Vjerojatno je CD zaprljan. Molimo očistite CD s \n\r"
        u"finim rupčićem bez dlačica i probajte ponovo.";
    // The breaks are set by hand at fixed places, and the argument is inserted without wrapping,
    // so a long search phrase lengthens the first line.
    t.txtFulltextResult =
        u"Vaša potraga za “%s” bila je uspješna. Ova lista \n\r"
        u"sadrži sve objave koje sadrže sve vaše pojmove za \n\r"
        u"traženje (I Potraga). Otvorite objavu koju želite \n\r"
        u"duplim klikom na odgovarajući redak.";
    t.txtNothingFound =
        u"Pojmovi koje ste tražili, nažalost nisu pronađeni. \n\r"
        u"Unesite manje pojmova ili općenitije pojmove te \n\r"
        u"provjerite pravopis.";
    t.txtThemesResult =
        u"Vaši pojmovi “%s” pronađeni su u slijedećim temama. \n\r"
        u"Ova lista sadrži one objave koje sadrže svi traženi \n\r"
        u"pojmovi (I Potraga). Kliknite na knjigu kako biste \n\r"
        u"mogli pročitati listu primljenih objava. Kako biste \n\r"
        u"otvorili određenu objavu, potrebno je da kliknete \n\r"
        u"na odgovarajući redak.";
    t.txtStatusReadFileSystem = u"Čitaj sistem datoteka...";
    t.txtStatusDecrypt = u"Dešifriraj kontrolne podatke...";
    t.txtStatusUnpack = u"Otpakiraj informacije datoteka...";
    t.txtStatusReadInfo = u"Čitaj informacije datoteka...";
    t.txtStatusCheck = u"Provjeri instalaciju...";
    t.txtCheckDiscCaption = u"Provjeri CD";
    t.txtNeedReader =
        u"Ako formular za narudžbu ne može biti otvoren, trebate program Adobe Reader "
        u"(besplatan). Kliknite na prekidač.";
    t.txtDiscAltered = DiscAlteredText();
    t.txtInvalidDisc = u"Neispravan CD";
    t.txtDiscDamaged = u"Ovaj CD je oštećen!";
    t.txtInstallReader = u"Instalirati Adobe Reader.";
    t.txtPrintOrderForm = u"Isprintati formular za narudžbu";
    t.txtCloseWindow = u"Zatvoriti prozor";
    t.txtBrowseBooklets = u"Pregledati tematske knjižice";
    t.txtBookletDescription = u"Opis tematskih knjižica";
    t.txtMatchingRevelation = u"Odgovarajuća objava";
    t.txtFulltextCaption = u"Traženje čitavog teksta";
    t.txtNotTranslated = u"Ova objava još nije prevedena.";
    t.txtErrorCaption = u"Došlo je do greške.";
    t.txtInformation = u"Information";
    return t;
}

}  // namespace

const UiTexts& Texts() {
    // The language runs this initialization once, even when several threads make the first call
    // together. If it throws, the next call tries again. The returned reference stays valid until
    // the statics are destroyed at exit.
    static const UiTexts texts = MakeTexts();
    return texts;
}

}  // namespace texts
