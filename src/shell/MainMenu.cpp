/*
 * Holds the main window's menu tree and its toolbar buttons as constant data, and finds a menu
 * entry by name. Small helpers build the tree from nested literals; it is made once, on first use,
 * and kept until the program ends. A lookup walks that one shared tree and hands out a pointer
 * into it, so the tree must never be rebuilt or changed while such pointers are in use. The
 * toolbar is a separate flat list with numbers instead of names, and nothing here ties a button to
 * a menu entry.
 */
#include "shell/MainMenu.h"

namespace resivo
{

namespace
{

// Makes an entry without children and with both flags off. The shortcut is plain text such as "F2"
// or "Ctrl+X"; this is the one helper that accepts it, so an entry made by the other two has none.
// Each shortcut in the table is used once, and a new one should keep that so.
MenuEntry Item(const char* name, const char* caption, const char* shortcut = "")
{
    // The values go by position, so a field added to MenuEntry or moved within it must be followed
    // here, in the other two helpers and in the four entries of the table that are written out in
    // braces.
    return {name, caption, shortcut, false, false, {}};
}

// Like Item, but with the first of the two flags set. The entry still stands in the tree at its
// place and a lookup by name finds it like any other.
MenuEntry Hidden(const char* name, const char* caption)
{
    return {name, caption, "", true, false, {}};
}

// Makes an entry that holds others, which may be menus themselves. The flags are both off, so a
// menu that needs one set, such as ImageTools, is written out in braces instead.
MenuEntry Menu(const char* name, const char* caption, std::vector<MenuEntry> items)
{
    // The parameter is this function's own copy, so moving it spares a second copy of the whole
    // subtree.
    return {name, caption, "", false, false, std::move(items)};
}

// Builds the whole tree by value. It must not call MainMenu or FindMenuEntry: it runs while the
// static in MainMenu is being initialised, and entering that initialisation again from the same
// thread is undefined behaviour.
std::vector<MenuEntry> MakeMainMenu()
{
    // The first string of an entry is the key that FindMenuEntry compares, so its spelling must
    // stay as it is unless every caller changes with it; the caption is free to change. The file
    // commands named in FileCommands.h mostly follow these keys, as "Apri_Click" does for Apri. An
    // & in a caption marks the access key by the usual Windows convention. Window is a menu with
    // no items, which gives it the same shape as a plain command like About: an empty item list
    // does not prove that an entry is a command.
    return {
        Menu("Dati", "&Data",
             {
                 Item("Apri", "&Open new data file", "F2"),
                 Item("Aggiungi", "Join new data file"),
                 Item("CaricaCTL", "Load a control file (CTL)", "F3"),
                 Item("Leggigrimis", "&Read Grid Measurements"),
                 Item("LoadMatrix", "&Load Matrix File (X,Z, V)"),
                 Item("LoadTextSequence", "Load text &sequence"),
                 Item("OpenRsvx", "Open Resivo Project"),
                 Item("SaveRsvx", "Save Resivo Project"),
                 Menu("Import", "Import",
                      {Item("FileMAE", "MAE File (.TSV)"), Item("FilePASI", "PASI File")}),
             }),
        Menu("Topog", "&Topography",
             {
                 Item("CaricaTopo", "Load a Topography File"),
                 Item("LoadGPS", "Load GPS track"),
                 Item("Topo", "Topography Interpolation"),
                 Item("ReadOnNode", "Read Topography on Node Z"),
                 Item("AppTonElec", "Link Topography to Electrodes"),
                 Item("ResTopo", "Reset Topography"),
                 Item("ExpTopog", "Export Topography (El.; Z)"),
                 Item("ExpTpgXYZ", "Export Geo Topography (El.; X; Y; Z)"),
             }),
        Menu("CreateBkg", "Model",
             {
                 Item("ResultsBackGround", "Use Results as Background"),
                 Item("SelctionBackground", "Use Selection as Background"),
                 Item("AverageSelection", "Average Selection over the Section"),
                 Item("TopographyDepth", "Two Layers Model"),
                 Item("SaveBackground", "Save Bkg Information (evs format)"),
                 Item("LoadBackground", "Load Bkg File (evs format)"),
             }),
        Menu("CTL", "&CTL",
             {
                 Item("CreaCTL", "Make the Control File (.CTL)"),
                 Item("UpdateRho", "Update Bkg. Rho Value"),
                 Item("FrazionaCTL", "Split the control file"),
                 Hidden("VisCTL", "Show the control file"),
             }),
        Menu("Inversione", "&Inversion",
             {
                 Item("EseguiInversione", "Batch Inversion (External module: Orvinta.EXE)"),
                 Item("InversionToolBar", "Single Inversion (Resivo)"),
                 Item("LoadResults", "Load Results"),
             }),
        Menu("Esporta", "E&xport",
             {
                 Item("EsportaBMP", "Export Image as BitMap"),
                 Item("EsportaHDF", "Export Image Results as Matrix (hdf)"),
                 Item("EsportaEVS", "Export Image Results in EVS format"),
                 Item("EsportaEVSCoordinate", "Export Image Results in EVS Format (True Coord)"),
                 Item("ExportColumnMatrix", "Export Image Results as Column Matrix"),
                 Item("ExportMesh", "Export Image Results and Mesh"),
                 Item("ExportGoogleEarth", "Export Image Results in Google Earth"),
                 Item("ExpRs2DInv", "Export Measurements for Res2DInv (.dat)"),
                 Item("ExportBin", "Export Measurements in IRIS .Bin format"),
                 Item("EsportaStrativData", "Export Measurements in Strativ .data Format"),
                 Item("ExportURF", "Export Measurements in URF format"),
                 Item("ExportSTG", "Export Measurements in STG format"),
                 Item("EspGridMis", "Export Measurements Grid"),
                 Hidden("EspDTtransform", "Export Image Results in TransForm"),
                 Item("CopyToClip", "Copy Image To ClipBoard"),
                 Hidden("ExpPStransform", "Export PseudoSection in TransForm"),
             }),
        Menu("Strumenti", "&Tools",
             {
                 Item("EditMisure", "Edit Measurements"),
                 Item("EditElettrodi", "Edit Electrodes"),
                 Item("FlipElect", "Flip Electrodes"),
                 Item("SortByPos", "Sort Electrodes by position"),
                 Item("caricaimmaginerho", "Load Results (.IMA) Rho"),
                 Item("caricaimmagineip", "Load Results (.IMA) IP"),
                 Item("CaricadaEVS", "Load Results (.EVS)"),
                 Item("Setbmpdim", "Set Image dimension (Pixel)"),
                 Item("SetSection", "Set Section dimension (Pixel)"),
                 Hidden("DimCelle", "Set Cells Dimension"),
                 Item("SetRemote", "Set Remote"),
                 Item("CoordList", "Show Coordinate List"),
                 {"statis", "Statistics", "", true, true, {}},
                 {"correct", "Correct", "", true, true, {}},
                 Hidden("SurfCrossHole", "Switch Surf./Cross Hole"),
                 Item("ViewBkg", "View BackGround "),
                 Item("EditGeo", "Edit GeoCoord"),
                 Item("Configurazione", "Configuration"),
             }),
        Menu("Pseudosezione", "Pseudosection",
             {
                 Menu("DisegnaPS", "Plot PseudoSection",
                      {
                          Item("polopolo", "Pole-Pole (2)"),
                          Item("dipolodipolo", "Dipole-Dipole (3)"),
                          Item("polodipolo", "Pole-Dipole (5)"),
                          Item("wenner6", "Wenner (6)"),
                          Item("wenner7", "Wenner Schlumb. (7)"),
                          Item("wenner8", "Wenner Sh. Asymmetric (8)"),
                      }),
                 Menu("IntPS", "PseudoSection Int.",
                      {
                          Item("iapolopolo", "Pole-Pole (2)"),
                          Item("iadipolodipolo", "Dipole-Dipole (3)"),
                          Item("iapolodipolo", "Pole-Dipole (5)"),
                          Item("iawenner", "Wenner (6)"),
                          Item("SetScaleZ", "Set Depth Scale"),
                          Menu("ZoomPIA", "Zoom",
                               {
                                   Item("Zoomxp", "Zoom X +"),
                                   Item("Zoomxm", "Zoom X -"),
                                   Item("Zoomzp", "Zoom Z +"),
                                   Item("Zoomzm", "Zoom Z -"),
                               }),
                          Item("SetLabelDimx", "Label Dimension X"),
                          Item("SetLabelDimz", "Label Dimension Z"),
                      }),
                 Item("PlotPSMOd", "Plot Pseudosection Mod."),
                 Item("PlotPseudosectionError", "Plot Pseudosection Error"),
                 Item("IntPSParameter", "Parameter"),
                 Item("AverageDuplicates", "Remove Duplicates"),
                 Menu("selectm1m2m3", "Select m1 m2 m3",
                      {
                          Item("selectm1", "Select m1"),
                          Item("selectm2", "Select m2"),
                          Item("selectm3", "Select m3"),
                          Item("resetm", "Reset m"),
                      }),
                 Item("SmtPseudo", "Smooth PseudoSection"),
                 Item("InterpLivello", "Level Interpolation"),
                 Item("InterpDati", "Data Interpolation"),
                 Item("SalvalaPS", "Save PS Data"),
             }),
        Menu("Colori", "Image",
             {
                 Menu("Replot", "Plot",
                      {
                          Item("PlotFine", "Plot Fine"),
                          Item("PlotCoarse", "Plot Coarse"),
                          Item("PlotFloat", "Plot Floating Electrodes"),
                          Item("PlotFolatFW", "Plot Floating Electrodes FW"),
                      }),
                 Item("DrawDepthProfile", "Draw Depth Profile"),
                 Menu("ColScale", "Colour Scale",
                      {
                          Item("CambiaScala", "Change Colours Scale", "F7"),
                          Item("ModificaColori", "Modify Colours Scale Range", "F8"),
                          Item("InvertiColri", "Invert Colours Scale"),
                          Item("SaveColour", "Save Colour Scale"),
                          Item("ColorLegend", "Set Colour Scale Legend"),
                          Item("V8C", "View 8 Colours"),
                          Item("TogCS", "Hide/Show Colour Scale"),
                      }),
                 Item("Log10Ln", "Log10 <-> Ln"),
                 Item("RecTrap", "Rect. / Trap.", "F9"),
                 Item("VertMirror", "Vert. Mirror"),
                 Item("Hmirror", "Horiz. Mirror"),
                 Item("XZfix", "XZ fix proportion (1:1)", "F5"),
                 Item("DrawElectrodes", "Draw Electrodes"),
                 Item("VHgeoCoord", "View/Hide Geo Coord"),
                 Menu("LabelFormat", "Set Label Format",
                      {
                          Item("LowValueFormat", "Set Low Value Format"),
                          Item("HighValueFormat", "Set High Value Format"),
                          Item("LabelOpTs", "Label Opaque/Transparent"),
                          Item("LabelFontSize", "Label Font Size"),
                      }),
                 Menu("ContPlot", "Contour Plot",
                      {
                          Item("ManCont", "Manual Contour Plot"),
                          Item("Contour", "Auto Contour Plot"),
                          Item("RemContPlot", "Remove Contour Plot"),
                      }),
                 Item("Smooth", "Smooth Image"),
                 Item("ImsScalaXZ", "Set Image Scale (X, Z)"),
                 Menu("Offset", "Axes",
                      {
                          Item("FontSize", "Font Size"),
                          Item("OffX", "Offset X"),
                          Item("Offsety", "Offset Z"),
                          Item("LabelMinx", "Axis X Label Start"),
                          Item("LabelMinZ", "Axis Z Label Start"),
                      }),
                 Menu("AddGrid", "Grid",
                      {
                          Item("GridX", "Grid X", "Ctrl+X"),
                          Item("AddGridZ", "Grid Z", "Ctrl+Y"),
                      }),
             }),
        Menu("tredi", "3D view",
             {
                 Item("show3d", "3D view"),
                 Item("Coordinates", "Coordinates"),
                 Item("Tools", "Tools"),
                 Item("LoadMap", "Load Map (.bmp)"),
                 Item("SetQuote", "Set Map Quote"),
                 Item("SetTransparency", "Set Transparency"),
                 Item("SetX", "SetUp X axes"),
                 Item("SetY", "SetUP Y Axes"),
                 Item("SetZ", "SetUp Z axes"),
                 Item("MovieOnOff", "Movie"),
                 Item("SavePic", "Save Picture"),
                 Item("Save3D", "Save Project 3D"),
                 Item("Load3D", "Load Project 3D"),
                 Item("AddSection", "Add Section"),
                 Item("timelapse", "Time-Lapse"),
             }),
        Menu("Window", "Window", {}),
        Menu("Uscita", "Exit", {Item("Esci", "&Exit")}),
        Item("About", "?"),
        {"ImageTools", "ImageTools", "", true, false, {Item("UndoSkip", "Undo Skip")}},
        {"ElecTools", "ElecTools", "", true, false, {Item("ElecGN", "Electrodes Graph.-Num.")}},
    };
}

// Searches depth first, in table order, and returns the address of the element inside the given
// vector. The vector must therefore outlive the result, and a temporary must not be passed. For
// "Zoomxp" the search goes through the menus before Pseudosezione in full, then down through IntPS
// and ZoomPIA to the entry on the fourth level.
const MenuEntry* Find(const std::vector<MenuEntry>& entries, const std::string& name)
{
    for (const MenuEntry& e : entries)
    {
        // The comparison is exact, including case: "statis" is found, "Statis" is not. An entry is
        // tested before its children, so a menu's own name such as "Dati" gives the menu with its
        // items.
        if (e.Name == name)
        {
            return &e;
        }
        // An entry without children gives an empty loop and null, which ends the recursion. Should
        // two entries ever share a name, the first in this order is returned and the later one
        // can't be reached by name.
        if (const MenuEntry* found = Find(e.Items, name))
        {
            return found;
        }
    }
    // Reached at every level whose entries and subtrees hold no match; the caller one level up
    // then goes on with its next entry.
    return nullptr;
}

} // namespace

// Returns the same tree on each call, by reference, so that addresses taken from it stay good
// between calls.
const std::vector<MenuEntry>& MainMenu()
{
    // Initialised on the first call, which the language makes safe even when several threads
    // arrive together. A plain local or a result by value would leave the pointers of
    // FindMenuEntry dangling.
    static const std::vector<MenuEntry> menu = MakeMainMenu();
    return menu;
}

// Gives null for an unknown name, so the result needs a check before use. The flags are those of
// the entry alone: UndoSkip has both off although its parent ImageTools has one set, and the
// pointer gives no way back to the parent.
const MenuEntry* FindMenuEntry(const std::string& name)
{
    return Find(MainMenu(), name);
}

// Returns the buttons in order of their numbers, the same list on each call.
const std::vector<ToolbarEntry>& MainToolbar()
{
    // The numbers are written out and run from 1 to 27 without a gap, so button n is at index n -
    // 1: button 8, for the control file, is at index 7. A button put in the middle means
    // renumbering those after it, along with any code that knows them by number.
    static const std::vector<ToolbarEntry> buttons = {
        {1, ""},
        {2, "Open new data file"},
        {3, "Append to the active window a new data file"},
        {4, "Load a new control (.CTL) file"},
        {5, ""},
        {6, "Linear interpolation of electrodes topography"},
        {7, ""},
        {8, "Make a control file (.CTL)"},
        {9, "Split the control file "},
        {10, ""},
        {11, "Run batch inversion "},
        {12, "Load results image (.IMA) "},
        {13, ""},
        {14, "Export Picture as Bitmap "},
        {15, "Export Data in HDF File Format"},
        {16, "Export Data in EVS File Format"},
        {17, ""},
        {18, "Show Measurements DataSheet"},
        {19, "Show electrodes position"},
        {20, ""},
        {21, "Create Interactive Pseudosection"},
        {22, ""},
        {23, "Zoom +X graph window"},
        {24, "Zoom +Z graph window"},
        {25, "Reset Zoom"},
        {26, ""},
        {27, "Exit Program"},
    };
    return buttons;
}

} // namespace resivo
